#pragma once

// Async<T>: an awaitable operation with a result, written as a coroutine over the same waits as a Routine.
//
//     Async<int> CountRooms(std::string name) { co_await NextFrame(); co_return 3; }
//     int rooms = co_await CountRooms("cat");     // inside a Routine or another Async
//     SaveLater().Forget();                        // fire-and-forget: runs its first step now
//
// Awaiting runs it inside the awaiting routine (stopping that routine ends it too) and rethrows its exception there.
// A forgotten Async that throws reports the exception as unobserved to the log, unless it is an OperationCanceled.
// Main thread only.

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Routine.h"

namespace engine {

/// Thrown by operations that a CancellationToken stopped.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "operation cancelled"; }
};

/// Read side of a cancellation flag. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return m_Flag && *m_Flag; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const bool> flag) : m_Flag(std::move(flag)) {}
    std::shared_ptr<const bool> m_Flag;
};

/// Write side: Cancel() is seen by every token it handed out.
class CancellationSource {
public:
    CancellationToken Token() const { return CancellationToken(m_Flag); }
    void Cancel() { *m_Flag = true; }
    bool IsCancellationRequested() const { return *m_Flag; }

private:
    std::shared_ptr<bool> m_Flag = std::make_shared<bool>(false);
};

/// Resumes in the first routine step after the token was cancelled.
struct Cancelled : Until {
    explicit Cancelled(const CancellationToken& token) : Until([token] { return token.IsCancellationRequested(); }) {}
};

namespace detail {

template <class T>
struct AsyncResult {
    std::optional<T> value;
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T Take() {
        if (!value) throw std::logic_error("an async operation ended without a result");
        return std::move(*value);
    }
};

template <>
struct AsyncResult<void> {
    void return_void() noexcept {}
    void Take() {}
};

} // namespace detail

template <class T = void>
class [[nodiscard]] Async {
public:
    struct promise_type : detail::PromiseBase, detail::AsyncResult<T> {
        Async get_return_object() { return Async(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Async(Async&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Async& operator=(Async&& other) noexcept {
        if (this != &other) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Async() {
        if (m_Handle) m_Handle.destroy();
    }

    struct Awaiter : detail::NestedAwaiter<promise_type> {
        using detail::NestedAwaiter<promise_type>::NestedAwaiter;
        T await_resume() { return this->Resumed().Take(); }
    };
    Awaiter Await() && { return Awaiter(std::exchange(m_Handle, {})); }

    /// Starts it now as a strand of its own that nobody awaits or owns; it ends by itself or at shutdown.
    void Forget() && {
        auto handle = std::exchange(m_Handle, {});
        Routines::Launch(handle, handle.promise(), nullptr, /*unobserved=*/true);
    }

private:
    explicit Async(std::coroutine_handle<promise_type> handle) : m_Handle(handle) {}
    std::coroutine_handle<promise_type> m_Handle;
};

/// Waits `seconds` of game time (as Seconds); throws OperationCanceled when the token is cancelled meanwhile.
Async<> Delay(float seconds, CancellationToken token = {});

} // namespace engine

template <class T, class First, class... Rest>
struct std::coroutine_traits<engine::Async<T>, First, Rest...> {
    static_assert((!std::is_reference_v<Rest> && ...), "async operations take their arguments by value");
    using promise_type = typename engine::Async<T>::promise_type;
};
