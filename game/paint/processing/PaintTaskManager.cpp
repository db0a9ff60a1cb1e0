/*
 * Makes the paint worker's component on first use: Awake must publish the instance during
 * AddComponent, because GetOrCreate dereferences it straight after, and OnDestroy withdraws only
 * its own.
 */
#include "game/paint/processing/PaintTaskManager.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintTaskManager);

PaintTaskManager& PaintTaskManager::GetOrCreate() {
    if (!s_Instance) engine::Object::Create("PaintTaskManager")->AddComponent<PaintTaskManager>();
    return *s_Instance;
}

void PaintTaskManager::Awake() {
    BaseTaskManager::Awake();
    s_Instance = this;
}

void PaintTaskManager::OnDestroy() {
    if (s_Instance == this) s_Instance = nullptr;
    BaseTaskManager::OnDestroy();
}

} // namespace pv
