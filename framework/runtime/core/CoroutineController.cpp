/*
 * Each delayed call becomes a small routine that waits and then runs its action, started on the
 * singleton host through DoCoroutine. CoroutineInfo adds control over a routine by running two
 * strands: the routine itself, held in m_Inner, and a wrapper that polls it once a frame. The two
 * share the flags m_Running and m_CallFinishEvent, which Stop and ExecuteToEnd set for the wrapper
 * to act on at its next step.
 */
#include "framework/runtime/core/CoroutineController.h"

#include <algorithm>

namespace pv {
namespace {

// The action is a by-value parameter, so it lives in the routine's frame and survives the wait.
engine::Routine CallAfter(float seconds, bool realtime, CoroutineController::Action action) {
    if (realtime)
        co_await engine::RealSeconds(seconds);
    else
        co_await engine::Seconds(seconds);
    action();
}

engine::Routine CallAfterFrames(int frames, CoroutineController::Action action) {
    for (int i = 0; i < frames; ++i)
        co_await engine::NextFrame();
    action();
}

} // namespace

engine::RoutineHandle CoroutineController::DoCoroutine(engine::Routine routine) {
    return Instance().StartRoutine(std::move(routine));
}

std::shared_ptr<CoroutineInfo> CoroutineController::CreateCoroutine(engine::Routine routine) {
    return std::make_shared<CoroutineInfo>(std::move(routine));
}

engine::RoutineHandle CoroutineController::DelayDoAction(float delay, Action action) {
    return DelayDoAction(delay, false, std::move(action));
}

engine::RoutineHandle CoroutineController::DelayDoAction(float delay, bool realtime, Action action) {
    if (!action) return {};
    return DoCoroutine(CallAfter(std::max(delay, 0.0f), realtime, std::move(action)));
}

void CoroutineController::DelayDoActionNextFrame(Action action) {
    if (!action) return;
    DoCoroutine(CallAfterFrames(1, std::move(action)));
}

void CoroutineController::DelayDoActionOnMultiFrame(int frameCount, Action action) {
    if (!action) return;
    if (frameCount <= 0) {
        action();
        return;
    }
    DoCoroutine(CallAfterFrames(frameCount, std::move(action)));
}

// The wrapped routine runs as a strand of its own, so that pausing and stopping reach it at once; the wrapper watches
// it and raises the finished event.
engine::Routine CoroutineInfo::Wrapper(std::shared_ptr<CoroutineInfo> info) {
    while (info->m_Running && info->m_Inner.IsRunning())
        co_await engine::NextFrame();
    info->m_Running = false;
    info->Finish();
}

void CoroutineInfo::Launch() {
    if (!m_Coroutine) return;
    // Moving out of an optional leaves it engaged; the reset makes a later Launch do nothing. It
    // comes before the start because the routine's first step already runs inside DoCoroutine.
    engine::Routine routine = std::move(*m_Coroutine);
    m_Coroutine.reset();
    m_Inner = CoroutineController::DoCoroutine(std::move(routine));
}

engine::RoutineHandle CoroutineInfo::Start() {
    if (m_Running) return {};
    m_Running = true;
    m_CallFinishEvent = true;
    // Must precede the wrapper, whose first step tests m_Inner at once. A routine that ends
    // without waiting therefore raises onFinished inside Start, so handlers have to be added
    // earlier.
    Launch();
    // The shared pointer keeps this object alive until the wrapper ends; it requires that a
    // shared_ptr already owns the object.
    return CoroutineController::DoCoroutine(Wrapper(shared_from_this()));
}

void CoroutineInfo::Pause() {
    m_Paused = true;
    m_Inner.Pause();
}

void CoroutineInfo::Unpause() {
    m_Paused = false;
    m_Inner.Resume();
}

void CoroutineInfo::Stop(bool callFinishEvent) {
    m_Running = false;
    m_Paused = false;
    // Only read by the wrapper in Finish; a handle that was never started has no wrapper, so no
    // event follows.
    m_CallFinishEvent = callFinishEvent;
    m_Inner.Stop();
}

void CoroutineInfo::ExecuteToEnd(bool callFinishEvent) {
    m_Running = false;
    m_Paused = false;
    // Silences a wrapper left from Start, which would otherwise raise the event a second time.
    m_CallFinishEvent = false;
    m_IsExecutingToEnd = true;
    // Starts a routine that was never started; after Start it does nothing, and the lines below
    // finish the one in progress.
    Launch();
    m_Inner.Resume();
    m_Inner.RunToEnd();
    m_IsExecutingToEnd = false;
    if (callFinishEvent) onFinished.Invoke();
    m_Coroutine.reset();
    onFinished.Clear();
}

void CoroutineInfo::Finish() {
    if (m_CallFinishEvent) onFinished.Invoke();
    m_CallFinishEvent = false;
    m_Coroutine.reset();
    m_Inner = {};
    onFinished.Clear();
}

} // namespace pv
