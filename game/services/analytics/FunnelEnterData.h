#pragma once

#include <string>

namespace pv {

/// Where a picture was opened from, as the funnel reads it: its list's category text, the list's view type
/// (0 gallery, 1 daily, 2 my paintings), its room count, its position in the list, and whether it needed no unlock.
struct FunnelEnterData {
    std::string classStr;
    int picViewType = -1;
    int picRoomCount = 0;
    int indexInList = -1;
    bool notLock = true;
};

} // namespace pv
