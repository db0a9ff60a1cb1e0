#include "engine/ui/DrawCache.h"

#include "engine/core/TypeName.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, DrawCache);

DrawCache::~DrawCache() = default;

void DrawCache::OnDisable() {
    // A hidden screen's layers are drawn again when it shows; its texture is not kept meanwhile.
    m_Target.reset();
    m_For = nullptr;
    m_FromCache = false;
    m_Place.reset();
    m_MovedInFrame = -1;
    m_Follows = false;
}

} // namespace engine::ui
