/*
 * Checks how results, exceptions and cancellation travel from an Async operation to the routine
 * that awaits it, or to the error log when it was forgotten. Frame advances the suspended
 * coroutines, and results come back through shared pointers that the coroutines hold by value, so
 * they stay valid however long a coroutine lives.
 */
#include "engine/core/Async.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine {
namespace {

class AsyncTest : public test::CoreTest {};

// A routine or operation is awaited as a temporary; one held in a variable is not consumed behind its owner's back.
template <class Child>
concept AwaitableInRoutine =
    requires(Routine::promise_type& promise, Child&& child) { promise.await_transform(std::forward<Child>(child)); };
static_assert(AwaitableInRoutine<Routine> && AwaitableInRoutine<Async<int>>);
// For an lvalue type, Child&& collapses to a plain reference and forward passes the variable
// itself, which await_transform must not accept.
static_assert(!AwaitableInRoutine<Routine&> && !AwaitableInRoutine<Async<int>&>);

Async<int> Rooms(int count) {
    // Suspending first makes the throw happen on a later resume, not inside the call to Rooms.
    co_await NextFrame();
    if (count < 0) throw std::invalid_argument("no rooms");
    co_return count * 2;
}

Routine Caller(int count, std::shared_ptr<std::string> out) {
    try {
        int rooms = co_await Rooms(count);
        *out = std::to_string(rooms);
    } catch (const std::invalid_argument& error) {
        *out = error.what();
    }
}

TEST_F(AsyncTest, AwaitedResultOrExceptionReachesTheAwaitingRoutine) {
    auto good = std::make_shared<std::string>();
    auto bad = std::make_shared<std::string>();
    Routines::Start(Caller(3, good));
    Routines::Start(Caller(-1, bad));
    Frame();
    EXPECT_EQ(*good, "6");
    EXPECT_EQ(*bad, "no rooms");
    EXPECT_TRUE(errors.empty());
}

Async<> ForgottenThrow(std::shared_ptr<int> steps) {
    ++*steps;
    co_await NextFrame();
    throw std::runtime_error("nobody listened");
}

Async<> Cancellable(CancellationToken token, std::shared_ptr<int> steps) {
    co_await Delay(5, token);
    ++*steps;
}

TEST_F(AsyncTest, ForgottenOperationsReportUnobservedExceptionsButNotCancellation) {
    auto steps = std::make_shared<int>(0);
    ForgottenThrow(steps).Forget();
    EXPECT_EQ(*steps, 1) << "the first step runs inside the call";
    Frame();
    // One failure gives two entries, a notice and then the exception's own text.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("unobserved"), std::string::npos);
    EXPECT_EQ(errors[1], "nobody listened");

    CancellationSource source;
    Cancellable(source.Token(), steps).Forget();
    Frame();
    // Cancelling during the delay means the increment after it never runs, and no error is added.
    source.Cancel();
    Frame();
    EXPECT_EQ(*steps, 1);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

} // namespace
} // namespace engine
