#pragma once

// One frame, in this order:
//   Input, PointerEvents            registered by the host and the UI
//   Start                           first-frame hooks of components that are new and enabled
//   Update                          Update hooks, then callbacks registered here
//   Routines                        routines and awaitables, then callbacks registered here (tweens)
//   LateUpdate                      LateUpdate hooks, then callbacks
//   Layout                          registered by the UI
//   Cameras                         each camera by depth: pre-render hook, draw, post-render hook; left out when
//                                   nothing drawn changed since the last frame that drew (Redraw.h)
//   EndOfFrame                      routines waiting for EndOfFrame, then callbacks
//   Destroy                         deferred destruction, then memory of destroyed objects is released
// The host calls Step once per frame with the real time since the last one; tests and the driver call it with the
// step they want. Callbacks run in the order they were added and may add or remove callbacks. Main thread only.

#include <cstdint>

#include "engine/core/Delegate.h"

namespace engine {

enum class Phase : std::uint8_t {
    Input,
    PointerEvents,
    Start,
    Update,
    Routines,
    LateUpdate,
    Layout,
    Cameras,
    EndOfFrame,
    Destroy
};

class FrameLoop {
public:
    using Callback = Delegate<void()>;

    /// Adds a callback to a phase; it stops when removed or when its target is gone.
    static void AddPhase(Phase phase, Callback callback);
    static void RemovePhase(Phase phase, const Callback& callback);

    /// Runs one frame that follows the last by `step` real seconds. Without `draw` the Cameras phase is left out: the
    /// game goes on, but nothing is drawn (a minimised window). With it, the cameras draw when Redraw says the frame
    /// has something new to show.
    static void Step(float step, bool draw = true);
    /// Runs frames until the condition holds or `maxFrames` have run; true when it held. For tests and the driver.
    static bool StepUntil(const Delegate<bool()>& condition, int maxFrames, float step = 1.0f / 60);

    /// Sends OnApplicationPause to every active component (the host: minimised, closing, a signal).
    static void SendApplicationPause(bool paused);
    /// Sends OnApplicationQuit to every active component.
    static void SendApplicationQuit();
};

} // namespace engine
