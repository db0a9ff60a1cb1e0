/*
 * Default answer to a repeated tab tap: log it, scroll nothing.
 */
#include "game/screens/home/BaseHomeWindow.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace pv {

void BaseHomeWindow::SetToTop() {
    engine::Log::Info("{} Set to top!.", engine::TypeNameOf(*this));
}

} // namespace pv
