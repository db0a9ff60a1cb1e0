#pragma once

#include <string>

namespace pv {

/// One house video of the ready lists: its file name, where a tap on it leads, whether its file is there and whether
/// its app is installed. The house-video proxy (game/services) makes them; the data facade hands them on unread.
struct VideoInfoData {
    std::string videoFileName, jumpUrl;
    bool isExit = false;
    bool isInstall = false;
};

} // namespace pv
