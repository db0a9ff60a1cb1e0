/*
 * Turns picture and UI image names into CDN addresses by looking up the stored paths in
 * NetAssetDataProxy. A missing proxy, entry or path yields a null pointer instead of an address,
 * so callers must test the result before using it. The picture lookups also log the failure, with
 * separate messages for an unknown picture and an empty path.
 */
#include "game/core/net/GameNetUrlDefine.h"

#include "engine/core/Log.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/data/DataManager.h"

namespace pv {
namespace {

// Null for a missing proxy as well as for an unknown name, so the callers log both as picture data
// not found.
std::shared_ptr<PicAssetConfig> AssetsOf(const std::string& name) {
    auto* assets = DataManager::Instance().GetData<NetAssetDataProxy>();
    return assets ? assets->GetPicAssetConfig(name) : nullptr;
}

// Stored paths are joined with a leading slash: "pics/a.png" becomes "/pics/a.png".
std::shared_ptr<NetUrl> Cdn(const std::string& path) {
    return std::make_shared<NetUrl>("/" + path, true);
}

} // namespace

// The data type is unnamed and has no influence; the name alone decides the address.
std::shared_ptr<NetUrl> GameNetUrlDefine::GetPicImageDataUrl(const std::string& picNameID, PicDataType) {
    auto config = AssetsOf(picNameID);
    if (!config) {
        engine::Log::Error("获取图片的npic的url失败, 找不到图片{}的数据", picNameID);
        return nullptr;
    }
    if (config->npicUrl.empty()) {
        engine::Log::Error("获取图片的npic的url失败, picName = {}", picNameID);
        return nullptr;
    }
    return Cdn(config->npicUrl);
}

std::shared_ptr<NetUrl> GameNetUrlDefine::GetPicIconUrl(const std::string& picNameID, PicDataType, PicAspectType aType,
                                                        bool isColorPic, bool) {
    auto config = AssetsOf(picNameID);
    if (!config) {
        engine::Log::Warning("获取图片的缩略图url失败, 找不到图片{}的数据", picNameID);
        return nullptr;
    }
    // isColorPic chooses between the coloured and the plain thumbnail, and aType the variant of
    // it. The unnamed parameters do not affect the choice.
    const std::string& path = isColorPic ? config->GetThumbnailColorUrl(aType) : config->GetThumbnailUrl(aType);
    if (path.empty()) {
        engine::Log::Error("获取图片的缩略图url失败, picName = {}", picNameID);
        return nullptr;
    }
    return Cdn(path);
}

std::shared_ptr<NetUrl> GameNetUrlDefine::GetAssetbundleUrl(AssetbundleType bundleType, const std::string& picNameID) {
    auto config = AssetsOf(picNameID);
    if (!config) {
        engine::Log::Error("获取图片的AssetBundle失败, 找不到图片{}的数据, AB类型:{}", picNameID,
                           engine::EnumName(bundleType));
        return nullptr;
    }
    // Points into config, which the local shared pointer keeps alive until the address is built.
    // It stays null for a bundle type without a case, and the check below treats that like an
    // empty path.
    const std::string* path = nullptr;
    switch (bundleType) {
    case AssetbundleType::APScene:
        path = &config->abUrl;
        break;
    case AssetbundleType::FAData_Line:
        path = &config->faLineUrl;
        break;
    case AssetbundleType::FAData_Color:
        path = &config->faColorUrl;
        break;
    }
    if (!path || path->empty()) {
        engine::Log::Error("获取图片的AssetBundle失败, picName = {}, AB类型:{}", picNameID,
                           engine::EnumName(bundleType));
        return nullptr;
    }
    return Cdn(*path);
}

std::shared_ptr<NetUrl> GameNetUrlDefine::GetNetImageIconUrl(const std::string& imageNameID, PicSourceType, bool) {
    auto* assets = DataManager::Instance().GetData<NetAssetDataProxy>();
    auto url = assets ? assets->GetUiImageUrl(imageNameID) : std::nullopt;
    // A missing UI image is answered with null and, unlike the picture lookups, without a log
    // entry.
    if (!url || url->empty()) return nullptr;
    return Cdn(*url);
}

} // namespace pv
