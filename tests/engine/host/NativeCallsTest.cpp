/*
 * Checks both directions of the bridge: a call by name that answers at once, and messages that
 * wait until they are delivered. Send may come from another thread; the receiver runs inside
 * Deliver, on the thread that calls it.
 */
#include "engine/host/NativeCalls.h"

#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Heard {
    std::vector<std::string> lines;
};

class NativeCallsThreaded : public ::testing::Test {
protected:
    void TearDown() override { NativeCalls::Reset(); }
};

TEST_F(NativeCallsThreaded, CallsAnswerByNameAndMessagesArriveInOrderOnTheMainThread) {
    NativeCalls::Register("isTablet", [](std::string_view argument) { return std::string(argument) + "false"; });
    EXPECT_EQ(NativeCalls::Call("isTablet", "?"), "?false");
    EXPECT_EQ(NativeCalls::Call("unknown"), "");

    auto heard = std::make_shared<Heard>();
    const auto mainThread = std::this_thread::get_id();
    // Bound to the shared Heard but holding a raw pointer to it: a captured shared_ptr would keep
    // the owner alive, and the last check could not see it go.
    NativeCalls::AddReceiver(
        "Receiver", NativeCalls::Receiver::Bind(
                        heard, [heard = heard.get(), mainThread](std::string_view method, std::string_view message) {
                            EXPECT_EQ(std::this_thread::get_id(), mainThread);
                            heard->lines.push_back(std::string(method) + ":" + std::string(message));
                        }));
    std::thread worker([] {
        NativeCalls::Send("Receiver", "OnShare", "1");
        // No receiver has this name; the messages around it still arrive in order.
        NativeCalls::Send("Nobody", "OnShare", "x");
        NativeCalls::Send("Receiver", "OnShare", "2");
    });
    worker.join();
    // The worker has finished, yet nothing is heard before Deliver.
    EXPECT_TRUE(heard->lines.empty());
    NativeCalls::Deliver();
    EXPECT_EQ(heard->lines, (std::vector<std::string>{"OnShare:1", "OnShare:2"}));

    // A receiver whose owner is gone hears nothing.
    NativeCalls::Send("Receiver", "OnShare", "3");
    std::weak_ptr<Heard> weak = heard;
    heard.reset();
    NativeCalls::Deliver();
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace engine
