#include "framework/runtime/core/CSimulateUpdater.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/runtime/core/AppEventManager.h"

namespace pv {

void CSimulateUpdater::AddUpdate(UpdateAction act) {
    m_ActUpdate.Add(std::move(act));
}

void CSimulateUpdater::RemoveUpdate(const UpdateAction& act) {
    if (act) m_ActUpdate.Remove(act);
}

void CSimulateUpdater::Update() {
    const float delta = engine::Time::deltaTime();
    // A throwing callback ends this frame's tick here rather than the frame.
    try {
        m_ActUpdate.Invoke(delta);
        AppEventManager::DispatchEvent(AppEventType::Tick_Update_, delta);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

} // namespace pv
