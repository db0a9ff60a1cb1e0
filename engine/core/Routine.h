#pragma once

// Multi-frame routines: C++20 coroutines resumed by the frame loop on the main thread.
//
//     Routine Panel_Loading::FadeIn(float seconds) {        // arguments by value: the routine outlives the call
//         co_await NextFrame();
//         co_await Seconds(seconds);                        // game time: stands still at time scale 0
//         co_await Until([h = Handle(this)] { return h && h->ready; });
//         co_await LoadParts();                             // a nested Routine or Async runs inside this one
//     }
//     StartRoutine(FadeIn(0.3f));                            // on a component, which hosts it
//
// The first step runs inside the starting call. A routine stops with its host, when stopped through its handle
// (also from inside itself: it ends at its next wait), or when it returns. Stopping destroys its frame, so its locals
// are destroyed then. An exception ends that routine alone and goes to the log. Waits that are not synchronous
// (Until, While, a Wait) are first checked in the next routine step of the frame loop, never inside the co_await.
// Time waits (Seconds, RealSeconds, NextFrame) resume in a later frame than the one they began in; EndOfFrame resumes
// in the end-of-frame step of the current frame. Main thread only.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

/// A wait that routines co_await by reference, polled once per frame. One object may serve many routines at once,
/// so it answers from shared state or the clock and never keeps per-routine progress. It must outlive the routines
/// that wait on it (a member of their host does).
class Wait {
public:
    virtual ~Wait() = default;
    /// True while awaiting routines should stay suspended.
    virtual bool KeepWaiting() const = 0;
};

class Routine;
class RoutineHost;
template <class T>
class Async;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Condition, Custom, Other };

struct RoutineState;

/// What a suspended routine waits for. Kept in the routine, not in the awaitable, so that awaitables may be shared.
struct WaitSlot {
    WaitKind kind = WaitKind::None;
    int frame = 0;
    float until = 0;
    std::function<bool()> done;
    const Wait* custom = nullptr;
    std::weak_ptr<RoutineState> other;
};

/// One running strand: a root coroutine frame and the nested frames it awaits.
struct RoutineState {
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    WaitSlot wait;
    RoutineHost* host = nullptr;
    bool running = false;
    bool paused = false;
    bool stopped = false;
    bool done = false;
    bool unobserved = false; // a fire-and-forget Async: exceptions are reported as unobserved

    ~RoutineState();
};

struct PromiseBase;
std::vector<std::shared_ptr<RoutineState>>& HostRoutines(RoutineHost& host);

template <class Promise>
RoutineState& StateOf(std::coroutine_handle<Promise> handle) {
    return *handle.promise().state;
}

/// Engine awaitables record their wait in the routine and suspend it; the frame loop resumes it.
struct SuspendingAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

/// The frame count, for waits that resume in a later frame.
int CurrentFrame();

template <class Promise>
void Suspend(std::coroutine_handle<Promise> handle, WaitSlot wait);

} // namespace detail

/// Resumes in the next frame.
struct NextFrame : detail::SuspendingAwaitable {
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Suspend(h, {.kind = detail::WaitKind::NextFrame});
    }
};

/// Resumes after this frame's cameras have drawn.
struct EndOfFrame : detail::SuspendingAwaitable {
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Suspend(h, {.kind = detail::WaitKind::EndOfFrame});
    }
};

/// Resumes in the first later frame whose game time has passed `seconds` from now; stands still at time scale 0.
struct Seconds : detail::SuspendingAwaitable {
    explicit Seconds(float seconds) : seconds(seconds) {}
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Suspend(h, {.kind = detail::WaitKind::ScaledTime, .until = Deadline(false)});
    }
    float Deadline(bool real) const;
    float seconds;
};

/// As Seconds, in real time: goes on while the game is paused.
struct RealSeconds : detail::SuspendingAwaitable {
    explicit RealSeconds(float seconds) : seconds(seconds) {}
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Suspend(h, {.kind = detail::WaitKind::RealTime, .until = Seconds(seconds).Deadline(true)});
    }
    float seconds;
};

/// Resumes in the first routine step in which the condition holds (checked once per frame, not inside the co_await).
/// A condition made from a method and its owner counts as met once the owner is gone.
struct Until : detail::SuspendingAwaitable {
    template <class F>
        requires std::is_invocable_r_v<bool, F&>
    explicit Until(F condition) : condition(std::move(condition)) {}
    template <class Owner, class T>
    Until(bool (T::*method)() const, Owner&& owner) : Until(Delegate<bool()>(std::forward<Owner>(owner), method)) {}
    explicit Until(Delegate<bool()> condition)
        : condition([condition = std::move(condition)] { return !condition.IsAlive() || condition(); }) {}

    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Suspend(h, {.kind = detail::WaitKind::Condition, .done = condition});
    }
    std::function<bool()> condition;
};

/// Resumes in the first routine step in which the condition no longer holds.
struct While : Until {
    template <class F>
        requires std::is_invocable_r_v<bool, F&>
    explicit While(F condition) : Until([condition = std::move(condition)]() mutable { return !condition(); }) {}
};

/// Handle to a started routine. Empty or finished handles read as not running; every call is safe on them.
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    bool IsPaused() const;
    /// Ends the routine: now, or at its next wait when it is the one running.
    void Stop() const;
    /// A paused routine is not resumed by the frame loop; its time waits go on counting meanwhile.
    void Pause() const;
    void Resume() const;
    /// Advances the routine by one step now, whatever it waits for, paused or not.
    void Step() const;
    /// Runs the routine to its end now, nested routines included, passing over every wait.
    void RunToEnd() const;

    bool operator==(const RoutineHandle& other) const {
        return !m_State.owner_before(other.m_State) && !other.m_State.owner_before(m_State);
    }

    /// Awaiting a handle resumes in the first routine step after that routine has ended.
    struct Awaiter : detail::SuspendingAwaitable {
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) const {
            detail::Suspend(h, {.kind = detail::WaitKind::Other, .other = state});
        }
        std::weak_ptr<detail::RoutineState> state;
    };
    Awaiter operator co_await() const { return {{}, m_State}; }

private:
    friend class RoutineHost;
    friend struct Routines;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : m_State(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> m_State;
};

namespace detail {

struct PromiseBase {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& promise = h.promise();
            if (promise.continuation) {
                promise.state->current = promise.continuation;
                return promise.continuation;
            }
            promise.state->done = true;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception();

    // Only engine awaitables may be awaited, so that every suspension is known to the frame loop.
    template <class A>
        requires std::is_base_of_v<SuspendingAwaitable, std::remove_cvref_t<A>>
    A&& await_transform(A&& awaitable) {
        return std::forward<A>(awaitable);
    }
    RoutineHandle::Awaiter await_transform(const RoutineHandle& handle) { return handle.operator co_await(); }
    struct CustomAwaiter : SuspendingAwaitable {
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) const {
            Suspend(h, {.kind = WaitKind::Custom, .custom = wait});
        }
        const Wait* wait;
    };
    CustomAwaiter await_transform(const Wait& wait) { return {{}, &wait}; }
    template <class Child>
        requires requires(Child&& child) { std::forward<Child>(child).Await(); }
    auto await_transform(Child&& child) {
        return std::forward<Child>(child).Await();
    }
};

template <class Promise>
void Suspend(std::coroutine_handle<Promise> handle, WaitSlot wait) {
    RoutineState& state = StateOf(handle);
    wait.frame = CurrentFrame();
    state.wait = std::move(wait);
    state.current = handle;
}

/// Awaits a nested coroutine frame (a Routine or an Async): it runs inside the awaiting routine's strand. Owns the
/// child frame, which lives as long as the co_await expression.
template <class Promise>
struct NestedAwaiter {
    explicit NestedAwaiter(std::coroutine_handle<Promise> child) : child(child) {}
    NestedAwaiter(NestedAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
    NestedAwaiter& operator=(NestedAwaiter&&) = delete;
    ~NestedAwaiter() {
        if (child) child.destroy();
    }

    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        Promise& promise = child.promise();
        promise.state = parent.promise().state;
        promise.continuation = parent;
        promise.state->current = child;
        return child;
    }
    Promise& Resumed() {
        if (!child) throw std::logic_error("awaited a routine that was moved away");
        if (child.promise().error) std::rethrow_exception(child.promise().error);
        return child.promise();
    }

    std::coroutine_handle<Promise> child;
};

} // namespace detail

/// A multi-frame routine without a result. Not started until a host starts it or a routine awaits it.
class [[nodiscard]] Routine {
public:
    struct promise_type : detail::PromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_void() noexcept {}
    };

    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }

    struct Awaiter : detail::NestedAwaiter<promise_type> {
        using detail::NestedAwaiter<promise_type>::NestedAwaiter;
        void await_resume() { this->Resumed(); }
    };
    Awaiter Await() && { return Awaiter(std::exchange(m_Handle, {})); }

private:
    friend class RoutineHost;
    friend struct Routines;
    explicit Routine(std::coroutine_handle<promise_type> handle) : m_Handle(handle) {}
    std::coroutine_handle<promise_type> m_Handle;
};

/// Owns the routines it starts and stops them when it is destroyed. Components are hosts.
class RoutineHost {
public:
    RoutineHost() = default;
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;
    virtual ~RoutineHost();

    /// Runs the first step now; the handle reads as not running when the routine ended within it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    std::size_t RunningRoutineCount() const { return m_Routines.size(); }

protected:
    /// False refuses new routines (an inactive object) with an error in the log.
    virtual bool CanStartRoutines() const { return true; }

private:
    friend std::vector<std::shared_ptr<detail::RoutineState>>& detail::HostRoutines(RoutineHost& host);
    std::vector<std::shared_ptr<detail::RoutineState>> m_Routines;
};

/// The scheduler that the frame loop drives, and routines without a host.
struct Routines {
    /// Starts a routine that no host owns: it ends by itself, through its handle, or at shutdown.
    static RoutineHandle Start(Routine routine);
    /// The routine step of a frame: resumes every routine whose wait is over, in the order they were started.
    static void Step();
    /// The end-of-frame step: resumes the routines that wait for EndOfFrame.
    static void StepEndOfFrame();
    /// Stops every routine, hosted or not (shutdown).
    static void StopAll();
    static std::size_t RunningCount();

    // For Async and hosts.
    static std::shared_ptr<detail::RoutineState> Launch(std::coroutine_handle<> root, detail::PromiseBase& promise,
                                                        RoutineHost* host, bool unobserved);
};

} // namespace engine

// Routine parameters are kept in the coroutine frame; a reference would dangle once the caller's frame is gone.
template <class First, class... Rest>
struct std::coroutine_traits<engine::Routine, First, Rest...> {
    static_assert((!std::is_reference_v<Rest> && ...), "routines take their arguments by value");
    using promise_type = engine::Routine::promise_type;
};
