#pragma once

#include <glm/vec4.hpp>

namespace pv {

/// The dimmed screen behind the common pop-ups: the night of the theme, not plain black.
inline constexpr glm::vec4 kDimColour{0.086f, 0.071f, 0.188f, 0.6f};

} // namespace pv
