#pragma once

// Moving a test's game on: frames until something holds, and waiting for the work beside the frames without
// sleeping. Tests never assert a time; these only bound how long they try.

#include <optional>
#include <thread>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/BackgroundWork.h"

namespace pv::test {

/// Main thread: blocks while work that no frame needs runs off the main thread (a transfer being received, a job being
/// run), at most `maxSeconds` of real time; returns at once when nothing is moving. Woken by the work itself, so a
/// worker gets the machine rather than a test that spins or sleeps. Whether everything settled.
inline bool IdleWait(double maxSeconds = 1.0) {
    return engine::BackgroundWork::Settle(maxSeconds);
}

/// Calls `step` (one frame of the test's own loop) until `condition` holds, at most `maxSteps` times, letting other
/// threads run after each step; whether the condition holds in the end.
template <class Condition, class Step>
bool StepUntil(Condition&& condition, Step&& step, long maxSteps) {
    for (long i = 0; i < maxSteps; ++i) {
        if (condition()) return true;
        step();
        std::this_thread::yield();
    }
    return condition();
}

/// Waits up to `milliseconds` for the child process to end, waking as soon as it does; its wait status, or none while
/// it still runs.
inline std::optional<int> WaitForChild(pid_t child, int milliseconds) {
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        ::poll(&ended, 1, milliseconds);
        ::close(descriptor);
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    return std::nullopt;
}

} // namespace pv::test
