#pragma once

#include <functional>

#include "framework/runtime/core/Singleton.h"

namespace pv {

/// The main-thread queue: any thread queues actions, and the main thread runs them once per frame, in the order they
/// were queued. An action queued while a batch runs waits for the next frame. An action that throws is logged and the
/// rest of the batch still runs. The queue itself is process-wide, so queuing never touches the component; its
/// actions run once the component exists (the boot creates it first). Shutdown drops what is still queued.
class MainLoop : public ComponentSingleton<MainLoop> {
public:
    using Action = std::function<void()>;

    /// Any thread. An empty action is ignored.
    void Enqueue(Action function);
    /// Any thread: the same as Enqueue on the instance.
    static void DispatchMainQueue(Action action);

    /// Actions waiting for the next run; any thread.
    static std::size_t PendingCount();

protected:
    void OnInit() override;
    void Update() override;
};

} // namespace pv
