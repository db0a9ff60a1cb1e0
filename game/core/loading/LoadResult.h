#pragma once

#include <cstdint>

// LoadResultType, LoadProgressInfo and LoadResultInfo.
#include "game/core/net/NetHelper.h"

namespace pv {

/// How a picture package load decides between memory, disk and the CDN.
enum class ImageDataLoadType : std::int32_t {
    /// Cache or file, unless the recorded digest says the file is stale.
    CheckUpdate = 0,
    /// Download, unless the picture is built in.
    NeedUpdate = 1,
    /// Cache or file; download only when neither has it.
    NoNeedUpdate = 2,
    /// Never download.
    LocalOnly = 3,
};

struct CheckPicNeedUpdateResult {
    bool needUpdate = false;
    bool isLocal = false;
};

/// How a bundle load decides between memory, disk and the CDN.
enum class AssetbundleLoadType : std::int32_t {
    /// Consult the recorded digest first.
    CheckUpdate = 0,
    NoNeedUpdate = 1,
    /// Never download.
    LocalOnly = 2,
};

} // namespace pv
