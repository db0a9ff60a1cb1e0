#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Fills "{0}", "{1}", ... with `args`; "{{" and "}}" stand for single braces. Never fails: a stray brace, an index
/// with no argument, or anything else inside braces ("{name}", "{0:N2}") is kept as it stands, so that a faulty
/// translation still shows.
std::string FormatIndexed(std::string_view pattern, std::span<const std::string> args);

} // namespace engine
