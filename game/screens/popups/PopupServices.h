#pragma once

namespace pv {

/// Lets the ads, the device services and the game core reach the common pop-ups and the toast (through Services):
/// the no-network pop-up, a toast of a translation key, and the two-button question. Called once at start-up.
void InstallPopupServices();

} // namespace pv
