#pragma once

// The parts of the device side that register with the game's native calls; each answers for one phone component.

namespace device::detail {

void RegisterNativeExtension();
void RegisterPublisherSdk();
void ResetPublisherSdk();

} // namespace device::detail
