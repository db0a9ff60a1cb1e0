#pragma once

#include <cstdint>

namespace pv {

/// Whether a picture must be unlocked (by a rewarded video) before it opens.
struct PictureUnlockData {
    enum class UnlockType : std::int32_t { onlyVideo = 0, notLock = 1 };
    UnlockType unlockType = UnlockType::notLock;
};

} // namespace pv
