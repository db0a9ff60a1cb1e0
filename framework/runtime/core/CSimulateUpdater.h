#pragma once

#include "engine/core/Delegate.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// A per-frame tick for objects without a component: every frame it calls the registered callbacks with the frame's
/// delta time in game seconds, then raises the app event Tick_Update_ with the same value. A callback that throws
/// ends that frame's tick. Main thread only.
class CSimulateUpdater : public ComponentSingleton<CSimulateUpdater> {
public:
    using UpdateAction = engine::Delegate<void(float)>;

    /// A callback added twice runs twice.
    void AddUpdate(UpdateAction act);
    /// Removes the last equal callback.
    void RemoveUpdate(const UpdateAction& act);

protected:
    void Update() override;

private:
    engine::DelegateList<void(float)> m_ActUpdate;
};

} // namespace pv
