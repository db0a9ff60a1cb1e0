#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

namespace pv {

/// The game's asset packages.
ENGINE_ENUM(GameAssetPackage, std::int32_t, DefaultPackage = 0, KXTest = 1)

} // namespace pv
