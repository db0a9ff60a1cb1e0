/*
 * Remembers, by name, the CDN paths of pictures and UI images that arrive through two events. Each
 * record is shared between a saved list in m_Data and a lookup map, so an edit made through the
 * map is also what gets saved. OnDataFinished rebuilds the maps from the lists once stored data is
 * there, and until m_Data exists incoming paths are ignored. The getters read the maps alone, so a
 * record that is only in a list is not found.
 */
#include "game/core/catalogue/NetAssetDataProxy.h"

#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "game/core/events/GameEventManager.h"

namespace pv {

void PicAssetConfig::Describe(engine::Fields& fields) {
    fields("nameId", nameId);
    fields("npicUrl", npicUrl);
    fields("thumbnailUrl", thumbnailUrl);
    fields("thumbnailColorUrl", thumbnailColorUrl);
    fields("wallpaperThumbnailUrl", wallpaperThumbnailUrl);
    fields("wallpaperThumbnailColorUrl", wallpaperThumbnailColorUrl);
    fields("faLineUrl", faLineUrl);
    fields("faColorUrl", faColorUrl);
    fields("abUrl", abUrl);
}

void NetAssetDataProxy::OnInit() {
    GameEventManager::RegistEvent(GameEventType::AssetUrlConfig_Pic_,
                                  EventHandler::Bind(m_Alive, [this](const std::any& args) { OnPictures(args); }));
    GameEventManager::RegistEvent(GameEventType::AssetUrlConfig_Image_,
                                  EventHandler::Bind(m_Alive, [this](const std::any& args) { OnImages(args); }));
}

void NetAssetDataProxy::OnDataFinished() {
    // The maps hold pointers into the lists, so entries of earlier data must go before the new
    // lists are indexed.
    uiIconDic.clear();
    picDic.clear();
    // With two entries of one name, try_emplace keeps the first.
    for (const auto& entry : m_Data->uiIconList)
        if (!entry.ptr->nameId.empty()) uiIconDic.try_emplace(entry.ptr->nameId, entry.ptr);
    for (const auto& entry : m_Data->picList) {
        const std::string& name = entry.ptr->nameId;
        if (name.empty()) continue;
        // Such a record gets no lookup entry, but it stays in picList.
        if (!engine::IsSafeName(name)) {
            engine::Log::Error("NetAssetDataProxy: the stored picture \"{}\" has an unusable name and is dropped",
                               name);
            continue;
        }
        picDic.try_emplace(name, entry.ptr);
    }
}

std::shared_ptr<PicAssetConfig> NetAssetDataProxy::GetPicAssetConfig(const std::string& nameId) const {
    auto found = picDic.find(nameId);
    return found == picDic.end() ? nullptr : found->second;
}

std::optional<std::string> NetAssetDataProxy::GetUiImageUrl(const std::string& key) const {
    auto found = uiIconDic.find(key);
    if (found == uiIconDic.end()) return std::nullopt;
    return found->second->url;
}

void NetAssetDataProxy::AddOrModifyUiImage(const NetUiImageConfig& config) {
    // An empty url is ignored, so it can't wipe out a path already known.
    if (!m_Data || config.nameId.empty() || config.url.empty()) return;
    if (auto found = uiIconDic.find(config.nameId); found != uiIconDic.end()) {
        found->second->url = config.url;
        return;
    }
    SharedRecord<NetUiImageConfig> entry;
    *entry.ptr = config;
    // The map takes its pointer before the move below hands the entry to the list.
    uiIconDic.emplace(config.nameId, entry.ptr);
    m_Data->uiIconList.push_back(std::move(entry));
}

void NetAssetDataProxy::OnPictures(const std::any& args) {
    const auto* pictures = std::any_cast<GameEventArgs::AssetUrlConfig_Pic>(&args);
    if (!pictures || !m_Data) return;
    for (const auto& picture : pictures->picList) {
        if (!picture || picture->picName.empty()) continue;
        auto config = GetPicAssetConfig(picture->picName);
        // A new record joins map and list while still blank; the assignments below fill it through
        // the shared pointer.
        if (!config) {
            SharedRecord<PicAssetConfig> entry;
            config = entry.ptr;
            picDic.emplace(picture->picName, config);
            m_Data->picList.push_back(std::move(entry));
        }
        config->nameId = picture->picName;
        config->npicUrl = picture->picNpic.url;
        config->thumbnailUrl = picture->picThumbnail.url;
        config->thumbnailColorUrl = picture->picColorfulThumbnail.url;
        config->wallpaperThumbnailUrl = picture->picWallpaperThumbnail.url;
        config->wallpaperThumbnailColorUrl = picture->picColorfulWallpaperThumbnail.url;
        // For other picture types these three paths keep whatever the record already held.
        if (picture->picType == static_cast<int>(PictureSelfType::Animate)) {
            config->faLineUrl = picture->picFaLine.url;
            config->faColorUrl = picture->picFaColor.url;
            config->abUrl = picture->picAb.url;
        }
    }
}

void NetAssetDataProxy::OnImages(const std::any& args) {
    const auto* images = std::any_cast<GameEventArgs::AssetUrlConfig_Image>(&args);
    if (!images) return;
    for (const auto& image : images->imageList)
        if (image) AddOrModifyUiImage(image->picId, image->picUrl);
}

} // namespace pv
