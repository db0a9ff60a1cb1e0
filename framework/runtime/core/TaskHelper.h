#pragma once

#include <functional>
#include <memory>

#include "engine/core/Delegate.h"
#include "framework/runtime/core/Task.h"

namespace pv {

/// Leaves the main thread for a pool thread, or comes back through MainLoop. Empty actions are ignored.
struct TaskHelper {
    using Action = std::function<void()>;

    /// Any thread: runs the action once on a pool thread. Pool threads sleep while there is no work and are joined at
    /// shutdown; actions still waiting then are dropped. An action that throws is logged.
    static void DispatchThread(Action action);
    /// Any thread: MainLoop::DispatchMainQueue.
    static void DispatchMainQueue(Action action);
};

struct TaskExtension {
    /// Main thread: disposes the task once it has completed, then calls onDispose. Tested at once (a completed task is
    /// disposed inside the call), then every second frame.
    static void DisposeOnComplete(std::shared_ptr<Task> task, engine::Delegate<void()> onDispose = {});
};

} // namespace pv
