#pragma once

#include <memory>
#include <string>

#include "framework/runtime/io/DataCacheManager.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/storage/GamePathDefine.h"

namespace pv {

/// The CDN URLs of a picture's files, from the asset records the catalogue lists brought; none (and an error line)
/// when the record or its path is missing.
struct GameNetUrlDefine {
    static std::shared_ptr<NetUrl> GetPicImageDataUrl(const std::string& picNameID, PicDataType picDataType);
    static std::shared_ptr<NetUrl> GetPicIconUrl(const std::string& picNameID, PicDataType picDataType,
                                                 PicAspectType aType, bool isColorPic, bool isBundle);
    static std::shared_ptr<NetUrl> GetAssetbundleUrl(AssetbundleType bundleType, const std::string& picNameID);
    /// None, without a line, for an unknown image.
    static std::shared_ptr<NetUrl> GetNetImageIconUrl(const std::string& imageNameID, PicSourceType sType,
                                                      bool isBundle);
};

} // namespace pv
