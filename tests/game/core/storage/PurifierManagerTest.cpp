#include "game/core/storage/PurifierManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "framework/runtime/core/MainLoop.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

class DeleteFileThreaded : public test::CoreTest {
protected:
    std::string File(const std::string& name, std::size_t size) {
        const std::string path = Under("/" + name);
        EXPECT_TRUE(engine::WriteFileAtomic(path, engine::Bytes(size, 7), false));
        return path;
    }
    template <class F>
    bool StepUntil(F condition) {
        for (int i = 0; i < 100000 && !condition(); ++i)
            Step();
        return condition();
    }
};

TEST_F(DeleteFileThreaded, DeletesTheListedFilesAndReportsEachOnTheMainThread) {
    MainLoop::Instance();
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(File("pic" + std::to_string(i) + ".npic", 100));
    files.push_back(Under("/gone.npic"));
    auto thread = std::make_shared<DeleteFileThread>(files);
    std::vector<std::string> deleted;
    std::vector<float> progress;
    std::optional<std::int64_t> freed;
    thread->SetCallbacks([&](const std::string& path) { deleted.push_back(path); },
                         [&](float value) { progress.push_back(value); }, [&](std::int64_t bytes) { freed = bytes; });
    thread->Start();
    thread->Start(); // a second start while it runs does nothing
    ASSERT_TRUE(StepUntil([&] { return freed.has_value(); }));
    EXPECT_EQ(*freed, 1200) << "a missing file adds nothing";
    EXPECT_EQ(deleted, files);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.back(), 1.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(std::filesystem::exists(files[i]));
    EXPECT_TRUE(thread->isFinished());
    EXPECT_FALSE(thread->isRun());
}

TEST_F(DeleteFileThreaded, AnEmptyListFinishesAtOnceAndDisposeSilencesQueuedReports) {
    auto empty = std::make_shared<DeleteFileThread>(std::vector<std::string>{});
    std::optional<std::int64_t> freed;
    float last = 0;
    empty->SetCallbacks({}, [&](float value) { last = value; }, [&](std::int64_t bytes) { freed = bytes; });
    empty->Start();
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(last, 1.0f);

    MainLoop::Instance();
    auto thread = std::make_shared<DeleteFileThread>(std::vector<std::string>{File("a.npic", 10)});
    int calls = 0;
    thread->SetCallbacks([&](const std::string&) { ++calls; }, [&](float) { ++calls; }, [&](std::int64_t) { ++calls; });
    thread->Start();
    // Every report is still queued: the main thread has not run since the start.
    while (!thread->isFinished())
        std::this_thread::yield();
    thread->Dispose();
    Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(thread->deleteFileSize(), 10);
}

} // namespace
} // namespace pv
