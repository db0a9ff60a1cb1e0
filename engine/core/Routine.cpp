/*
 * Runs coroutine strands on the main thread, resuming them once their recorded wait is over.
 * Launch wraps a root frame in a RoutineState, lists it in Running and with its host, and takes
 * the first step. A suspension leaves a WaitSlot behind, which StepAll tests through IsOver before
 * Advance resumes the innermost frame. Finish ends a strand, whether it returned or was stopped.
 * The two lists own the state, while handles are weak and read as ended once it is gone.
 */
#include "engine/core/Routine.h"

#include "engine/core/Assert.h"
#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {
namespace {

std::vector<std::shared_ptr<RoutineState>>& Running() {
    static std::vector<std::shared_ptr<RoutineState>> running;
    return running;
}

enum class StepKind { Frame, EndOfFrame };

// An end-of-frame wait is met in that step and in no other; the remaining kinds are tested in the
// frame step alone, so a condition is not polled twice in a frame.
bool IsOver(const WaitSlot& wait, StepKind step) {
    if (wait.kind == WaitKind::EndOfFrame) return step == StepKind::EndOfFrame;
    if (step == StepKind::EndOfFrame) return false;
    // A wait begun in frame 10 gives false here while the count is still 10, so Seconds(0) lasts
    // until frame 11.
    bool laterFrame = Time::frameCount() > wait.frame;
    switch (wait.kind) {
    case WaitKind::None:
        return true;
    case WaitKind::NextFrame:
        return laterFrame;
    case WaitKind::ScaledTime:
        return laterFrame && Time::time() >= wait.until;
    case WaitKind::RealTime:
        return laterFrame && Time::realtimeSinceStartup() >= wait.until;
    case WaitKind::Condition:
        return wait.done();
    case WaitKind::Custom:
        return !wait.custom->KeepWaiting();
    case WaitKind::Other: {
        auto other = wait.other.lock();
        // An expired reference counts as ended, so awaiting an empty handle goes on at the next
        // step.
        return !other || other->done;
    }
    case WaitKind::EndOfFrame:
        break;
    }
    return true;
}

// Erasing drops the host's reference to the state, so the caller must hold one of its own.
void Detach(RoutineState& state) {
    if (RoutineHost* host = std::exchange(state.host, nullptr)) {
        std::erase_if(HostRoutines(*host), [&state](const auto& entry) { return entry.get() == &state; });
    }
}

// Ends a routine that is not running: destroys its frames (and so its locals) and forgets it.
void Finish(RoutineState& state) {
    // Set before the frames go, because destructors of their locals may call Stop on this same
    // routine, which then returns early. Taking root out below keeps ~RoutineState from destroying
    // the frame again.
    state.done = true;
    state.wait = {};
    Detach(state);
    if (auto root = std::exchange(state.root, {})) root.destroy();
}

// One step of a routine, from its innermost suspended frame.
void Advance(const std::shared_ptr<RoutineState>& keep) {
    RoutineState& state = *keep;
    if (state.running || state.done) return;
    // Cleared before resuming, since Suspend writes the next wait during resume. While running is
    // set, Stop just marks the routine and a nested Advance returns; the check at the end then
    // finishes it.
    state.wait = {};
    state.running = true;
    state.current.resume();
    state.running = false;
    if (state.done || state.stopped) Finish(state);
}

} // namespace

RoutineState::~RoutineState() {
    if (root) root.destroy();
}

int CurrentFrame() {
    return Time::frameCount();
}

void PromiseBase::unhandled_exception() {
    // A nested frame keeps its exception for the parent, where NestedAwaiter::Resumed rethrows it.
    if (continuation) {
        error = std::current_exception();
        return;
    }
    // The root of a strand: nobody awaits it, so the exception ends here.
    try {
        throw;
    } catch (const OperationCanceled&) {
        return; // A cancelled operation ends quietly: whoever cancelled it knows.
    } catch (const std::exception& exception) {
        if (state->unobserved) Log::Error("unobserved exception in an async operation: {}", exception.what());
        Log::Exception(exception);
    } catch (...) {
        Log::Error("a routine ended with an exception that is not a std::exception");
    }
}

} // namespace detail

using detail::RoutineState;

float Seconds::Deadline(bool real) const {
    float base = real ? Time::realtimeSinceStartup() : Time::time();
    // A negative length counts as zero: -2 at time 10 gives 10, not 8.
    return base + (seconds > 0 ? seconds : 0);
}

// Handles

bool RoutineHandle::IsRunning() const {
    auto state = m_State.lock();
    return state && !state->done && !state->stopped;
}

bool RoutineHandle::IsPaused() const {
    auto state = m_State.lock();
    return state && state->paused;
}

void RoutineHandle::Stop() const {
    ENGINE_ASSERT_MAIN_THREAD();
    auto state = m_State.lock();
    if (!state || state->done) return;
    state->stopped = true;
    if (!state->running) detail::Finish(*state);
}

void RoutineHandle::Pause() const {
    ENGINE_ASSERT_MAIN_THREAD();
    if (auto state = m_State.lock()) state->paused = true;
}

void RoutineHandle::Resume() const {
    ENGINE_ASSERT_MAIN_THREAD();
    if (auto state = m_State.lock()) state->paused = false;
}

void RoutineHandle::Step() const {
    if (auto state = m_State.lock(); state && !state->stopped) detail::Advance(state);
}

void RoutineHandle::RunToEnd() const {
    ENGINE_ASSERT_MAIN_THREAD();
    auto state = m_State.lock();
    if (!state) return;
    // Advance returns at once for a running routine, so the loop below would spin without end.
    if (state->running) {
        Log::Error("a routine cannot run itself to its end");
        return;
    }
    while (!state->done && !state->stopped)
        detail::Advance(state);
}

// Hosts

namespace detail {
std::vector<std::shared_ptr<RoutineState>>& HostRoutines(RoutineHost& host) {
    return host.m_Routines;
}
} // namespace detail

RoutineHost::~RoutineHost() {
    StopAllRoutines();
}

RoutineHandle RoutineHost::StartRoutine(Routine routine) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!routine.m_Handle) return {};
    if (!CanStartRoutines()) {
        Log::Error("a routine cannot start on an inactive host");
        return {};
    }
    // Ownership of the frame passes to the state; left in place, the handle would let routine's
    // destructor destroy it. On the refusals above, that destructor is what frees the frame.
    auto handle = std::exchange(routine.m_Handle, {});
    return RoutineHandle(Routines::Launch(handle, handle.promise(), this, false));
}

void RoutineHost::StopRoutine(const RoutineHandle& handle) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto state = handle.m_State.lock();
    // A handle to another host's routine is ignored.
    if (state && state->host == this) handle.Stop();
}

void RoutineHost::StopAllRoutines() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Stopping destroys frames, whose locals may start or stop routines of this host.
    while (!m_Routines.empty()) {
        // The list is moved out and host cleared, so that Finish does not erase from the list
        // being walked. Routines added meanwhile land in the emptied m_Routines and are caught by
        // the next pass.
        auto routines = std::move(m_Routines);
        m_Routines.clear();
        for (auto& state : routines) {
            state->host = nullptr;
            RoutineHandle(state).Stop();
        }
    }
}

// The scheduler

std::shared_ptr<RoutineState> Routines::Launch(std::coroutine_handle<> root, detail::PromiseBase& promise,
                                               RoutineHost* host, bool unobserved) {
    auto state = std::make_shared<RoutineState>();
    state->root = state->current = root;
    state->host = host;
    state->unobserved = unobserved;
    // Suspend finds the state through the promise, so this must precede the first step. The lists
    // come before it too, as that step may already end the routine and detach it.
    promise.state = state.get();
    detail::Running().push_back(state);
    if (host) detail::HostRoutines(*host).push_back(state);
    detail::Advance(state);
    return state;
}

RoutineHandle Routines::Start(Routine routine) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!routine.m_Handle) return {};
    auto handle = std::exchange(routine.m_Handle, {});
    return RoutineHandle(Launch(handle, handle.promise(), nullptr, false));
}

namespace {

void StepAll(detail::StepKind step) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto& running = detail::Running();
    // A snapshot: routines started meanwhile ran their first step already and wait for the next frame.
    std::vector<std::shared_ptr<RoutineState>> snapshot = running;
    for (auto& state : snapshot) {
        // Checked per entry, since a routine resumed earlier in this pass may have stopped or
        // paused this one.
        if (state->done || state->stopped || state->paused || state->running) continue;
        if (detail::IsOver(state->wait, step)) detail::Advance(state);
    }
    std::erase_if(running, [](const auto& state) { return state->done || state->stopped; });
}

} // namespace

void Routines::Step() {
    StepAll(detail::StepKind::Frame);
}

void Routines::StepEndOfFrame() {
    StepAll(detail::StepKind::EndOfFrame);
}

void Routines::StopAll() {
    ENGINE_ASSERT_MAIN_THREAD();
    auto& running = detail::Running();
    while (!running.empty()) {
        auto snapshot = std::move(running);
        running.clear();
        for (auto& state : snapshot)
            RoutineHandle(state).Stop();
    }
}

std::size_t Routines::RunningCount() {
    // Filters, because ended routines stay listed until StepAll sweeps them out.
    return std::ranges::count_if(detail::Running(), [](const auto& state) { return !state->done && !state->stopped; });
}

Async<> Delay(float seconds, CancellationToken token) {
    // Delay(0.5) begun in frame 10 at time 2.0 ends in the first later frame at 2.5 or after.
    // Cancelling ends the wait at the next check, and the last line then throws.
    int frame = Time::frameCount();
    float until = Time::time() + (seconds > 0 ? seconds : 0);
    co_await Until(
        [=] { return token.IsCancellationRequested() || (Time::frameCount() > frame && Time::time() >= until); });
    token.ThrowIfCancellationRequested();
}

} // namespace engine
