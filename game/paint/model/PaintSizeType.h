#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace pv {

/// A square picture, or one twice as high as wide (a wallpaper).
ENGINE_ENUM(PaintSizeType, std::int32_t, _1_1 = 0, _1_2 = 1);

} // namespace pv
