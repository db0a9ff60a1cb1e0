/*
 * Gives components access to their object's transform and name, and turns changes of the enabled
 * flag into hooks through SceneHooks.
 */
#include "engine/scene/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

Transform& Component::transform() const {
    // m_Object is still null in constructors, so this needs an attached component.
    return m_Object->transform();
}

const std::string& Component::name() const {
    return m_Object->name();
}

std::string_view Component::ClassName() const {
    return TypeNameOf(*this);
}

void Component::SetEnabled(bool enabled) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    Redraw::Mark();
    // While a tree is being built only the flag changes.
    if (!World().building) SceneHooks::RefreshComponent(*this);
}

bool Component::CanStartRoutines() const {
    return SceneHooks::Live(*this) && m_Object->activeInHierarchy();
}

} // namespace engine
