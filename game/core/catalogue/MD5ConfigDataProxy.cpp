/*
 * Decides whether a picture, asset bundle or UI image has to be updated, by comparing a local set
 * of MD5 digests with a net set. Configuration events fill the net set; the local set gains an
 * entry when an update is reported as successful. Each set keeps a list per kind and a name map
 * over the list's records, and lookups go through the map. While there is no local set, the checks
 * answer false and the success reports are ignored.
 */
#include "game/core/catalogue/MD5ConfigDataProxy.h"

#include "engine/core/Log.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"

namespace pv {
namespace {

// An empty name and an unknown one both give a null pointer. A hit gives the stored record itself,
// so a change made through it is seen by every holder.
template <class T>
std::shared_ptr<T> Lookup(const std::map<std::string, std::shared_ptr<T>>& map, const std::string& name) {
    if (name.empty()) return nullptr;
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

// Rebuilds the map from the list. Entries without a name stay in the list but cannot be looked up,
// and of two entries with the same name the first one wins, because try_emplace keeps what is
// already there.
template <class T, class Name>
void Index(std::map<std::string, std::shared_ptr<T>>& map, const std::vector<SharedRecord<T>>& list, Name name) {
    map.clear();
    for (const auto& entry : list)
        if (!name(*entry.ptr).empty()) map.try_emplace(name(*entry.ptr), entry.ptr);
}

// Finds the entry of that name or appends a new one to both the list and the lookup.
template <class T>
std::shared_ptr<T> FindOrAdd(std::map<std::string, std::shared_ptr<T>>& map, std::vector<SharedRecord<T>>& list,
                             const std::string& name) {
    // Callers turn empty names away beforehand: Lookup never finds one, so each call would append
    // another list entry.
    if (auto found = Lookup(map, name)) return found;
    // The new record's pointer has to be set from construction, since the callers assign through
    // the returned pointer without a test.
    SharedRecord<T> entry;
    map.emplace(name, entry.ptr);
    list.push_back(entry);
    return entry.ptr;
}

template <class T>
void Remove(std::map<std::string, std::shared_ptr<T>>& map, std::vector<SharedRecord<T>>& list,
            const std::string& name) {
    auto found = map.find(name);
    if (found == map.end()) return;
    // Entries are matched by pointer, not by name. The list is handled first because the
    // comparison reads the map entry, which is gone after the erase below.
    std::erase_if(list, [&](const SharedRecord<T>& entry) { return entry.ptr == found->second; });
    map.erase(found);
}

} // namespace

// Returns the address of the digest inside the record, so one function serves reading and writing.
// A value outside the three kinds gives null, which callers have to test for.
std::string* PicMD5::Of(PicMD5Type type) {
    switch (type) {
    case PicMD5Type::ImageData:
        return &md5_npic;
    case PicMD5Type::ImageIcon:
        return &md5_thumbnail;
    case PicMD5Type::ImageIcon_Wallpaper:
        return &md5_wallpaperThumbnail;
    }
    return nullptr;
}

// The lookups read only the maps, so this has to run after the lists have been filled directly;
// entries put in through the AddOrModify methods are indexed at once.
void ConfigMD5Info::Preprocess() {
    Index(m_MD5PicDic, picMD5s, [](const PicMD5& e) -> const std::string& { return e.picNameID; });
    Index(m_MD5AssetbundleDic, assetbundleMD5s,
          [](const AssetbundleMD5& e) -> const std::string& { return e.bundleFileName; });
    Index(m_MD5UiImageDic, uiImageMD5s, [](const UiImageMD5& e) -> const std::string& { return e.nameID; });
}

std::shared_ptr<PicMD5> ConfigMD5Info::GetPicMD5(const std::string& name) const {
    return Lookup(m_MD5PicDic, name);
}

std::shared_ptr<AssetbundleMD5> ConfigMD5Info::GetAssetbundleMD5(const std::string& name) const {
    return Lookup(m_MD5AssetbundleDic, name);
}

std::shared_ptr<UiImageMD5> ConfigMD5Info::GetUiImageMD5(const std::string& name) const {
    return Lookup(m_MD5UiImageDic, name);
}

// Replaces the whole record, all three digests included, unlike the overload below.
void ConfigMD5Info::AddOrModifyPic(const PicMD5& entry) {
    if (entry.picNameID.empty()) {
        engine::Log::Error("添加或修改图片资源信息出错，picName is null");
        return;
    }
    auto stored = FindOrAdd(m_MD5PicDic, picMD5s, entry.picNameID);
    *stored = entry;
}

// Sets one digest and leaves the other two as they were. Updating only the icon of a known picture
// therefore keeps its image and wallpaper digests.
void ConfigMD5Info::AddOrModifyPic(const std::string& name, PicMD5Type type, const std::string& md5) {
    if (name.empty()) {
        engine::Log::Error("添加或修改图片资源信息出错，picName is null");
        return;
    }
    auto stored = FindOrAdd(m_MD5PicDic, picMD5s, name);
    stored->picNameID = name;
    if (std::string* slot = stored->Of(type)) *slot = md5;
}

void ConfigMD5Info::AddOrModifyAssetbundle(const AssetbundleMD5& entry) {
    if (entry.bundleFileName.empty()) {
        engine::Log::Error("添加或修改Assetbundle资源信息出错，bundleFileName is null");
        return;
    }
    *FindOrAdd(m_MD5AssetbundleDic, assetbundleMD5s, entry.bundleFileName) = entry;
}

// Stricter than the picture and bundle versions: an empty digest is refused as well as an empty
// name, and a stored record then stays unchanged.
void ConfigMD5Info::AddOrModifyUiImage(const UiImageMD5& entry) {
    if (entry.md5.empty()) {
        engine::Log::Error("md5 IsNullOrEmpty");
        return;
    }
    if (entry.nameID.empty()) {
        engine::Log::Error("添加或修改图片资源信息出错，nameID is null");
        return;
    }
    *FindOrAdd(m_MD5UiImageDic, uiImageMD5s, entry.nameID) = entry;
}

void ConfigMD5Info::RemovePic(const std::string& name) {
    Remove(m_MD5PicDic, picMD5s, name);
}

void ConfigMD5Info::RemoveAssetbundle(const std::string& name) {
    Remove(m_MD5AssetbundleDic, assetbundleMD5s, name);
}

void ConfigMD5Info::RemoveUiImage(const std::string& name) {
    Remove(m_MD5UiImageDic, uiImageMD5s, name);
}

std::string MD5ConfigDataProxy::GetSaveFolder() const {
    return std::string(GamePathDefine::PicNetConfigDataFolder);
}

// Both handlers are bound to m_Alive because they capture this and may still be registered when
// the proxy is gone.
void MD5ConfigDataProxy::OnInit() {
    GameEventManager::RegistEvent(GameEventType::MD5NetConfig_Pic_,
                                  EventHandler::Bind(m_Alive, [this](const std::any& args) { OnPictures(args); }));
    GameEventManager::RegistEvent(GameEventType::MD5NetConfig_Image_,
                                  EventHandler::Bind(m_Alive, [this](const std::any& args) { OnImages(args); }));
}

// Merges the pictures into the net set: names already there are overwritten, and names missing
// from this event are kept.
void MD5ConfigDataProxy::OnPictures(const std::any& args) {
    const auto* pictures = std::any_cast<GameEventArgs::MD5NetConfig_Pic>(&args);
    if (!pictures) return;
    for (const auto& picture : pictures->picList) {
        if (!picture) continue;
        if (!picture->picName.empty()) {
            // The values are matched to the record's fields by position, so their order has to
            // follow the declaration of PicMD5.
            m_ConfigMD5Info_net.AddOrModifyPic(PicMD5{picture->picName, picture->picNpic.md5, picture->picThumbnail.md5,
                                                      picture->picWallpaperThumbnail.md5});
        }
        // Only animated pictures go on to the bundle entries. Each of them yields three, with file
        // names built from the bundle type and the picture's name.
        if (picture->picType != static_cast<int>(PictureSelfType::Animate)) continue;
        const std::pair<AssetbundleType, const AssetInfo*> bundles[] = {
            {AssetbundleType::FAData_Line, &picture->picFaLine},
            {AssetbundleType::FAData_Color, &picture->picFaColor},
            {AssetbundleType::APScene, &picture->picAb}};
        for (const auto& [type, asset] : bundles) {
            m_ConfigMD5Info_net.AddOrModifyAssetbundle(
                {GamePathDefine::GetAssetbundleFileName(type, picture->picName), asset->md5});
        }
    }
}

void MD5ConfigDataProxy::OnImages(const std::any& args) {
    const auto* images = std::any_cast<GameEventArgs::MD5NetConfig_Image>(&args);
    if (!images) return;
    for (const auto& image : images->imageList)
        if (image) m_ConfigMD5Info_net.AddOrModifyUiImage({image->picId, image->picMd5});
}

// A picture without a local record needs an update even if the net set does not list it. One that
// is known locally but not listed does not. When both know it, the digests decide: local "a1"
// against net "b2" gives true, "a1" against "a1" gives false.
bool MD5ConfigDataProxy::CheckPicUpdate(const std::string& picNameID, PicMD5Type type) const {
    if (picNameID.empty() || !m_ConfigMD5Info_local) return false;
    auto local = m_ConfigMD5Info_local->GetPicMD5(picNameID);
    if (!local) return true;
    auto net = m_ConfigMD5Info_net.GetPicMD5(picNameID);
    if (!net) return false;
    const std::string* localMd5 = local->Of(type);
    const std::string* netMd5 = net->Of(type);
    if (!localMd5 || !netMd5) return false;
    return *localMd5 != *netMd5;
}

// Records the listed digest when there is one, so the next CheckPicUpdate compares equal values
// and answers false. The bytes are hashed only for a picture the net set does not list.
void MD5ConfigDataProxy::OnPicUpdateSuccess(const std::string& picNameID, PicMD5Type type, engine::ByteSpan bytes) {
    if (picNameID.empty() || !m_ConfigMD5Info_local) return;
    std::string md5;
    if (auto net = m_ConfigMD5Info_net.GetPicMD5(picNameID)) {
        if (const std::string* slot = net->Of(type)) md5 = *slot;
    } else {
        if (bytes.empty()) return;
        auto computed = GameUtil::ComputeMD5FromBytes(bytes, true);
        // Without a digest nothing is recorded, so a picture that had no local record is still
        // reported as needing an update.
        if (!computed) return;
        md5 = *computed;
    }
    m_ConfigMD5Info_local->AddOrModifyPic(picNameID, type, md5);
}

namespace {

// The single-digest kinds: check and record follow the picture rule.
template <class Get>
bool NeedsUpdate(const std::string& name, const ConfigMD5Info* local, const ConfigMD5Info& net, Get get) {
    // The local set arrives as a plain pointer so that a missing one can be passed as null, which
    // counts as no update needed.
    if (name.empty() || !local) return false;
    auto stored = get(*local, name);
    if (!stored) return true;
    auto listed = get(net, name);
    if (!listed) return false;
    return stored->md5 != listed->md5;
}

} // namespace

bool MD5ConfigDataProxy::CheckAssetbundleUpdate(const std::string& bundleFileName) const {
    return NeedsUpdate(bundleFileName, m_ConfigMD5Info_local.get(), m_ConfigMD5Info_net,
                       [](const ConfigMD5Info& info, const std::string& name) { return info.GetAssetbundleMD5(name); });
}

bool MD5ConfigDataProxy::CheckUiImageUpdate(const std::string& name) const {
    return NeedsUpdate(name, m_ConfigMD5Info_local.get(), m_ConfigMD5Info_net,
                       [](const ConfigMD5Info& info, const std::string& key) { return info.GetUiImageMD5(key); });
}

// A listed bundle takes over the net record as it is, and the bytes are not looked at. An unlisted
// one is recorded under a digest computed from its bytes, or not at all when they are empty or
// hashing fails.
void MD5ConfigDataProxy::OnAssetbundleUpdateSuccess(const std::string& bundleFileName, engine::ByteSpan bytes) {
    if (bundleFileName.empty() || !m_ConfigMD5Info_local) return;
    auto net = m_ConfigMD5Info_net.GetAssetbundleMD5(bundleFileName);
    if (!net) {
        if (bytes.empty()) return;
        auto computed = GameUtil::ComputeMD5FromBytes(bytes, true);
        if (!computed) return;
        m_ConfigMD5Info_local->AddOrModifyAssetbundle({bundleFileName, *computed});
        return;
    }
    m_ConfigMD5Info_local->AddOrModifyAssetbundle(*net);
}

// Follows the same path as the bundles, but the record goes through AddOrModifyUiImage, which also
// refuses an empty digest.
void MD5ConfigDataProxy::OnUiImageUpdateSuccess(const std::string& name, engine::ByteSpan bytes) {
    if (name.empty() || !m_ConfigMD5Info_local) return;
    auto net = m_ConfigMD5Info_net.GetUiImageMD5(name);
    if (!net) {
        if (bytes.empty()) return;
        auto computed = GameUtil::ComputeMD5FromBytes(bytes, true);
        if (!computed) return;
        m_ConfigMD5Info_local->AddOrModifyUiImage({name, *computed});
        return;
    }
    m_ConfigMD5Info_local->AddOrModifyUiImage(*net);
}

} // namespace pv
