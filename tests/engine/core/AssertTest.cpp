#include "engine/core/Assert.h"

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
namespace {

struct Target : Tracked {
    int value = 1;
};

// The rules that headers state abort the sanitizer builds at the call that breaks them; release builds compile the
// checks out. Breaking them from a worker is the fault these catch before it shows as a rare race.
#if defined(PRISMVALE_ASSERTS)
Routine Nothing() {
    co_return;
}
#endif

TEST(AssertThreaded, BrokenRulesAbortAtTheirCallSite) {
#if defined(PRISMVALE_ASSERTS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_TRUE(IsMainThread());
    EXPECT_DEATH(
        {
            auto owned = std::make_unique<Target>();
            Handle<Target> handle(owned.get());
            owned.reset();
            (void)(*handle).value;
        },
        "a handle is dereferenced only while its target lives");
    EXPECT_DEATH(std::thread([] { Routines::Start(Nothing()); }).join(), "main thread only");
    EXPECT_DEATH(std::thread([] { ReleaseAtEndOfFrame(std::make_unique<Target>()); }).join(), "main thread only");
#else
    GTEST_SKIP() << "checks are compiled out of this build";
#endif
}

TEST(AssertThreaded, KnowsTheMainThread) {
    EXPECT_TRUE(IsMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

} // namespace
} // namespace engine
