#pragma once

namespace pv {

/// Lets the analytics see the home screens: the selected tab and the gallery's category for the error dialog's
/// scene, and the area between a tab's top bar and the bottom menu that a picture row must lie in to count as seen.
/// Called once at start-up.
void InstallHomeStatistics();

} // namespace pv
