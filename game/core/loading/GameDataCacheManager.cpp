/*
 * Shares parsed picture packages between users by counting references and drops them some time
 * after the last release. Retain and Release only change an entry's count and flags; the ImageTick
 * routine lets the delay run out and removes the entry from the map. Dropping an entry also
 * empties it, so whoever still holds it finds a null package.
 */
#include "game/core/loading/GameDataCacheManager.h"

#include <vector>

#include "engine/core/Time.h"
#include "game/paint/package/ImageData.h"

namespace pv {

// The count starts at 0 with no delay running, so Tick leaves a new entry alone until Release or
// ForceMarkRelease is called.
ImageDataCache::ImageDataCache(std::shared_ptr<ImageData> imageData, std::string picNameID)
    : m_ImageData(std::move(imageData)), m_PicNameID(std::move(picNameID)), m_LastRetainTime(engine::Time::time()) {}

void ImageDataCache::Retain() {
    m_CheckRelease = false;
    m_ReleaseFlag = false;
    ++m_ReferenceCount;
    m_LastRetainTime = engine::Time::time();
}

void ImageDataCache::Release() {
    if (m_ReferenceCount > 0) --m_ReferenceCount;
    // A further release at 0 does not restart the delay: released at 10.0 and again at 11.5, the
    // entry is due once the time passes 12.0.
    if (m_ReferenceCount == 0 && !m_CheckRelease) {
        m_CheckRelease = true;
        m_StartCheckTime = engine::Time::time();
    }
}

// Skips the delay: the flag is set at once, whatever the count was.
void ImageDataCache::ForceMarkRelease() {
    m_ReferenceCount = 0;
    if (!m_CheckRelease) {
        m_CheckRelease = true;
        m_StartCheckTime = engine::Time::time();
    }
    m_ReleaseFlag = true;
}

void ImageDataCache::Tick() {
    if (!m_ReleaseFlag && m_CheckRelease && engine::Time::time() - m_StartCheckTime > kReleaseDelay)
        m_ReleaseFlag = true;
}

// For example, 1536 line bytes and 512 icon bytes give 2.0.
float ImageDataCache::GetMemorySizeKB() const {
    if (!m_ImageData) return 0;
    return static_cast<float>(m_ImageData->imageBytes.size() + m_ImageData->imageIconBytes.size()) / 1024.0f;
}

void GameDataCacheManager::OnInit() {
    DataCacheManagerBase::OnInit();
    StartRoutine(ImageTick(engine::Handle<GameDataCacheManager>(this)));
}

engine::Routine GameDataCacheManager::ImageTick(engine::Handle<GameDataCacheManager> self) {
    while (self) {
        co_await engine::Seconds(kTickWait);
        if (!self) co_return;
        std::vector<std::shared_ptr<ImageDataCache>> entries;
        entries.reserve(self->m_ImageDataCacheDic.size());
        // The map may change during the waits below, which would invalidate an iterator into it;
        // the copied pointers also keep each entry alive until its turn.
        for (const auto& [name, entry] : self->m_ImageDataCacheDic)
            entries.push_back(entry);
        for (const auto& entry : entries) {
            entry->Tick();
            if (entry->releaseFlag()) {
                // Only this entry: a newer one cached under the same name meanwhile stays.
                auto found = self->m_ImageDataCacheDic.find(entry->GetPicNameID());
                if (found != self->m_ImageDataCacheDic.end() && found->second == entry) {
                    self->m_ImageDataCacheDic.erase(found);
                    entry->Destroy();
                }
            }
            // One entry per frame, so a pass over 30 entries takes 30 frames on top of the wait
            // before it.
            co_await engine::NextFrame();
            if (!self) co_return;
        }
    }
}

std::shared_ptr<ImageDataCache> GameDataCacheManager::GetImageDataCache(const std::string& picNameID) const {
    if (picNameID.empty()) return nullptr;
    auto found = m_ImageDataCacheDic.find(picNameID);
    return found == m_ImageDataCacheDic.end() ? nullptr : found->second;
}

std::shared_ptr<ImageDataCache> GameDataCacheManager::CacheImageData(const std::string& picNameID,
                                                                     std::shared_ptr<ImageData> imageData,
                                                                     bool replaceIfExistAndDifferent) {
    if (!imageData || picNameID.empty()) return nullptr;
    if (auto found = m_ImageDataCacheDic.find(picNameID); found != m_ImageDataCacheDic.end()) {
        // Without replacement, the caller gets the existing entry even if its package differs from
        // the one passed in, so use the returned entry's package.
        if (!replaceIfExistAndDifferent || found->second->GetImageData() == imageData) return found->second;
        found->second->Destroy();
        m_ImageDataCacheDic.erase(found);
    }
    auto entry = std::make_shared<ImageDataCache>(std::move(imageData), picNameID);
    m_ImageDataCacheDic[picNameID] = entry;
    return entry;
}

void GameDataCacheManager::ReleaseImageData(const std::string& picNameID) {
    if (auto entry = GetImageDataCache(picNameID)) entry->Release();
}

void GameDataCacheManager::ReleaseAllImageDatas() {
    for (auto& [name, entry] : m_ImageDataCacheDic) {
        // Sets the count to 0, where a late Release by a former user leaves it.
        entry->ForceMarkRelease();
        entry->Destroy();
    }
    m_ImageDataCacheDic.clear();
}

} // namespace pv
