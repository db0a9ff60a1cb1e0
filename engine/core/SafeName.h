#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

inline constexpr std::size_t MaxSafeNameLength = 128;

/// True when `name` may become one part of a path: not empty, not "." or "..", no "/" or "\\", no control character
/// (below 0x20, or 0x7f), at most `MaxSafeNameLength` bytes. Every name from outside goes through this before it
/// reaches a path.
bool IsSafeName(std::string_view name);

} // namespace engine
