/*
 * Decides when cached textures are let go. Release starts a delay on an entry, a later Tick flags
 * it, and the table's Tick destroys and erases flagged entries in the same pass. Replaced or
 * removed entries go to a separate list that is not ticked; they wait there until their count is 0
 * and TakeUnusedRemoved hands them to the caller, which must destroy them.
 */
#include "framework/runtime/io/DataCacheManager.h"

#include "engine/core/Time.h"
#include "engine/render/Texture.h"

namespace pv {
namespace {

// Holds the last share of a texture until the end of the frame, so that draws of this frame may still use it.
engine::Routine DropAtEndOfFrame(std::shared_ptr<engine::Texture> texture) {
    // The by-value parameter lives in the coroutine frame, which is what keeps the share alive
    // across the wait.
    co_await engine::EndOfFrame();
}

} // namespace

TextureCache::TextureCache(std::shared_ptr<engine::Texture> texture, std::string picNameID, PicTextureType tType,
                           PicAspectType aType)
    : m_Texture(std::move(texture)), m_PicNameID(std::move(picNameID)), m_PicTextureType(tType),
      m_PicAspectType(aType) {}

float TextureCache::GetTimeCheckForRelease(PicTextureType type) {
    switch (type) {
    case PicTextureType::NoPaint_Middle:
        return 1.0f;
    case PicTextureType::NoPaint_High:
    case PicTextureType::Paint_High:
        return 0.5f;
    default:
        return 1.5f;
    }
}

// Cancels a running delay, so the next Release to 0 starts a full one. It does not bring back a
// texture that Destroy has dropped.
void TextureCache::Retain() {
    m_CheckRelease = false;
    m_ReleaseFlag = false;
    ++m_ReferenceCount;
}

void TextureCache::Release() {
    if (m_ReferenceCount > 0) --m_ReferenceCount;
    // The second test keeps the first start time, so further Releases at 0 do not prolong the
    // delay.
    if (m_ReferenceCount == 0 && !m_CheckRelease) {
        m_CheckRelease = true;
        m_StartCheckTime = engine::Time::time();
    }
}

void TextureCache::SetProtectedTime(float time) {
    m_ProtectedTime = time;
    m_ProtectedStartTime = engine::Time::time();
}

void TextureCache::Tick(bool releaseInstantIfNeed) {
    if (m_ReleaseFlag) return;
    const float now = engine::Time::time();
    // The initial protected time of -1 makes this test false, so an entry is unprotected until
    // SetProtectedTime is called.
    if (!releaseInstantIfNeed && now - m_ProtectedStartTime < m_ProtectedTime) return;
    // Set by Release alone: a new entry that was never released stays, even on an instant tick.
    if (!m_CheckRelease) return;
    // A NoPaint_Middle entry released to 0 at 10 s goes at the first tick after 11 s. If it is
    // protected until 13 s, the delay still runs meanwhile, so the first tick from 13 s on flags
    // it.
    if (releaseInstantIfNeed || now - m_StartCheckTime > GetTimeCheckForRelease(m_PicTextureType)) m_ReleaseFlag = true;
}

void TextureCache::Destroy(bool immediate) {
    if (!m_Texture) return;
    if (immediate)
        m_Texture.reset();
    else
        engine::Routines::Start(DropAtEndOfFrame(std::move(m_Texture)));
    // Holders of the entry now get null from GetTexture, and a second Destroy does nothing.
    m_Texture = nullptr;
}

std::shared_ptr<TextureCache> TextureCacheTable::GetTextureCache(const std::string& picNameID, PicTextureType tType,
                                                                 PicAspectType aType) const {
    // The lookups use find, as operator[] would add empty maps for pictures that are merely asked
    // about.
    if (picNameID.empty()) return nullptr;
    auto picture = m_TexCacheDic.find(picNameID);
    if (picture == m_TexCacheDic.end()) return nullptr;
    auto kind = picture->second.find(tType);
    if (kind == picture->second.end()) return nullptr;
    auto aspect = kind->second.find(aType);
    return aspect == kind->second.end() ? nullptr : aspect->second;
}

std::shared_ptr<TextureCache> TextureCacheTable::CacheTexture(const std::string& picNameID, PicTextureType tType,
                                                              PicAspectType aType,
                                                              std::shared_ptr<engine::Texture> texture,
                                                              bool replaceIfExistAndDifferent) {
    if (picNameID.empty() || !texture) return nullptr;
    // This creates a null slot when there is none, so bad arguments must be refused before it:
    // Tick dereferences every entry in the table.
    auto& slot = m_TexCacheDic[picNameID][tType][aType];
    if (slot) {
        if (!replaceIfExistAndDifferent || slot->GetTexture() == texture.get()) return slot;
        // Users may still hold the old entry, so its texture is not destroyed here.
        m_RemovedTexCacheList.push_back(std::move(slot));
    }
    slot = std::make_shared<TextureCache>(std::move(texture), picNameID, tType, aType);
    return slot;
}

void TextureCacheTable::RemoveTextureCache(const std::string& picNameID) {
    auto picture = m_TexCacheDic.find(picNameID);
    if (picture == m_TexCacheDic.end()) return;
    for (auto& [kind, aspects] : picture->second)
        for (auto& [aspect, entry] : aspects)
            m_RemovedTexCacheList.push_back(std::move(entry));
    // The moved-from pointers left in the maps are null and must go before the next Tick.
    m_TexCacheDic.erase(picture);
}

void TextureCacheTable::Tick(bool releaseInstantIfNeed) {
    for (auto& [picture, kinds] : m_TexCacheDic) {
        for (auto& [kind, aspects] : kinds) {
            for (auto at = aspects.begin(); at != aspects.end();) {
                at->second->Tick(releaseInstantIfNeed);
                if (!at->second->releaseFlag()) {
                    ++at;
                    continue;
                }
                at->second->Destroy(releaseInstantIfNeed);
                // Erasing from a map returns the next entry and leaves other iterators valid.
                at = aspects.erase(at);
            }
        }
    }
}

std::vector<std::shared_ptr<TextureCache>> TextureCacheTable::TakeUnusedRemoved() {
    std::vector<std::shared_ptr<TextureCache>> taken;
    // Walking backwards, an erase shifts only entries already visited. From A, B, C with B in use,
    // it returns C, A and keeps B.
    for (std::size_t i = m_RemovedTexCacheList.size(); i-- > 0;) {
        if (m_RemovedTexCacheList[i]->referenceCount() > 0) continue;
        taken.push_back(std::move(m_RemovedTexCacheList[i]));
        m_RemovedTexCacheList.erase(m_RemovedTexCacheList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return taken;
}

} // namespace pv
