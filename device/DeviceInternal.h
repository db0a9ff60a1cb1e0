#pragma once

// The parts of the device side that register with the game's native calls; each answers for one phone component.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace device::detail {

void RegisterNativeExtension();
void RegisterPublisherSdk();
void ResetPublisherSdk();

/// A native call's argument, a JSON array, as texts: strings as they are, anything else as JSON. Empty when the
/// argument is not an array.
std::vector<std::string> Args(std::string_view argument);
/// The argument at `index`, or empty past the end.
std::string Arg(const std::vector<std::string>& args, std::size_t index);

} // namespace device::detail
