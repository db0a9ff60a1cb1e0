/*
 * Registers the picture cell of the My Work pages as an engine component.
 */
#include "game/screens/mywork/MyPaintListItem.h"

#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, MyPaintListItem);

} // namespace pv
