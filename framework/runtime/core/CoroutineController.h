#pragma once

#include <memory>
#include <optional>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class CoroutineInfo;

/// The global routine host: starts routines for code that owns no component, and runs delayed actions. Its routines
/// stop when the game shuts down. Main thread only.
class CoroutineController : public ComponentSingleton<CoroutineController> {
public:
    using Action = engine::Delegate<void()>;

    /// Starts the routine on the host; its first step runs inside the call.
    static engine::RoutineHandle DoCoroutine(engine::Routine routine);
    /// A handle around the routine, not started yet.
    static std::shared_ptr<CoroutineInfo> CreateCoroutine(engine::Routine routine);

    /// Calls the action after `delay` seconds of game time (a negative delay counts as 0); nothing without an action.
    static engine::RoutineHandle DelayDoAction(float delay, Action action);
    /// As above, in real time when `realtime` is set: goes on while the game is paused.
    static engine::RoutineHandle DelayDoAction(float delay, bool realtime, Action action);
    static void DelayDoActionNextFrame(Action action);
    /// After `frameCount` frames; with 0 or less, at once, inside the call.
    static void DelayDoActionOnMultiFrame(int frameCount, Action action);
};

/// A routine that can be started, paused, stopped with or without its finished event, or run to its end at once.
/// Made by CoroutineController::CreateCoroutine. A finished handle has no routine and no handlers left.
class CoroutineInfo : public std::enable_shared_from_this<CoroutineInfo> {
public:
    explicit CoroutineInfo(engine::Routine routine) : m_Coroutine(std::move(routine)) {}

    /// Empty handle (and nothing else happens) when it is running already. A routine that ends by itself raises
    /// onFinished.
    engine::RoutineHandle Start();
    void Pause();
    void Unpause();
    /// Ends it; the finished event, when asked for, is raised in the next routine step.
    void Stop(bool callFinishEvent);
    /// Runs the rest now, nested routines included and every wait passed over, then raises onFinished when asked.
    void ExecuteToEnd(bool callFinishEvent);

    bool isRunning() const { return m_Running; }
    bool isPaused() const { return m_Paused; }
    bool isExecutingToEnd() const { return m_IsExecutingToEnd; }

    engine::DelegateList<void()> onFinished;

private:
    static engine::Routine Wrapper(std::shared_ptr<CoroutineInfo> info);
    void Finish();
    void Launch();

    std::optional<engine::Routine> m_Coroutine;
    engine::RoutineHandle m_Inner;
    bool m_Running = false;
    bool m_Paused = false;
    bool m_CallFinishEvent = false;
    bool m_IsExecutingToEnd = false;
};

} // namespace pv
