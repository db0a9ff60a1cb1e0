// Settling: a stepped run waits for the work beside its frames, so that the next frame finds it done however slow
// the machine; work that will not end holds it no longer than it is told.

#include "engine/core/BackgroundWork.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A job on a thread of its own that takes a good while of work, far longer than the waiter takes to look.
class SlowJob {
public:
    explicit SlowJob(std::uint64_t steps) {
        m_Settling = BackgroundWork::AddSettling([this] { return !m_Done.load(); });
        m_Thread = std::thread([this, steps] {
            std::uint64_t value = 1;
            for (std::uint64_t step = 0; step < steps; ++step)
                value = value * 6364136223846793005ULL + 1442695040888963407ULL;
            m_Result = value;
            m_Done = true;
            BackgroundWork::Notify();
        });
    }
    ~SlowJob() {
        m_Thread.join();
        BackgroundWork::RemoveSettling(m_Settling);
    }
    SlowJob(const SlowJob&) = delete;
    SlowJob& operator=(const SlowJob&) = delete;
    bool Done() const { return m_Done.load(); }

private:
    std::atomic<bool> m_Done = false;
    std::atomic<std::uint64_t> m_Result = 0;
    std::thread m_Thread;
    int m_Settling = 0;
};

TEST(BackgroundWorkThreaded, SettleReturnsOnceTheWorkBesideTheFramesHasEnded) {
    SlowJob job(std::uint64_t{50} << 20);
    EXPECT_TRUE(BackgroundWork::Settle(60));
    EXPECT_TRUE(job.Done());
}

TEST(BackgroundWorkThreaded, SettleMovesWorkThatOnlyMovesWhenAsked) {
    int left = 50;
    const int id = BackgroundWork::AddSettling([&] { return left > 0; }, [&] { --left; });
    EXPECT_TRUE(BackgroundWork::Settle(60));
    EXPECT_EQ(left, 0);
    BackgroundWork::RemoveSettling(id);
}

TEST(BackgroundWorkThreaded, WorkThatNeverEndsHoldsSettleOnlyUpToItsLimit) {
    const int id = BackgroundWork::AddSettling([] { return true; });
    EXPECT_FALSE(BackgroundWork::Settle(0.05));
    BackgroundWork::RemoveSettling(id);
    EXPECT_TRUE(BackgroundWork::Settle(0));
}

} // namespace
} // namespace engine
