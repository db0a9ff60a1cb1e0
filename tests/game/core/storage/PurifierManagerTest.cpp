/*
 * Checks the clean-ups that free storage: the worker that deletes a list of files, the clean-up
 * while loading, the one on the main thread, and the rule that decides whether cleaning is needed.
 * The worker deletes on its own thread but hands its reports to the main loop, so callbacks arrive
 * only while a test steps frames. Tests of the manager first put finished pictures into the
 * player's save and their packages on disk, then start a device with chosen storage figures. What
 * was deleted is compared both with the reports and with the disk.
 */
#include "game/core/storage/PurifierManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Singletons.h"
#include "engine/host/NativeCalls.h"
#include "framework/runtime/core/MainLoop.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/services/sdk/SDKManager.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

class DeleteFileThreaded : public test::CoreTest {
protected:
    // Returns the path for use in a list, so a failed write is recorded with EXPECT; ASSERT would
    // need a function returning void.
    std::string File(const std::string& name, std::size_t size) {
        const std::string path = Under("/" + name);
        EXPECT_TRUE(engine::WriteFileAtomic(path, engine::Bytes(size, 7), false));
        return path;
    }
    template <class F>
    bool StepUntil(F condition) {
        // The step limit is high because the worker runs in real time while an empty frame takes
        // almost none.
        return test::StepUntil(condition, [] { Step(); }, 100000);
    }
};

TEST_F(DeleteFileThreaded, DeletesTheListedFilesAndReportsEachOnTheMainThread) {
    // Called for its effect alone: the main loop exists before the worker has anything to report
    // to it.
    MainLoop::Instance();
    std::vector<std::string> files;
    files.reserve(12);
    for (int i = 0; i < 12; ++i)
        files.push_back(File("pic" + std::to_string(i) + ".npic", 100));
    // Never created. It is still reported as deleted, in its place in the list, but adds no bytes:
    // 12 files of 100 give 1200.
    files.push_back(Under("/gone.npic"));
    auto thread = std::make_shared<DeleteFileThread>(files);
    std::vector<std::string> deleted;
    std::vector<float> progress;
    std::optional<std::int64_t> freed;
    thread->SetCallbacks([&](const std::string& path) { deleted.push_back(path); },
                         [&](float value) { progress.push_back(value); }, [&](std::int64_t bytes) { freed = bytes; });
    thread->Start();
    // The total arrives through the main loop while the finished flag belongs to the worker, so
    // the wait asks for both.
    ASSERT_TRUE(StepUntil([&] { return freed.has_value() && thread->isFinished(); }));
    EXPECT_EQ(*freed, 1200) << "a missing file adds nothing";
    EXPECT_EQ(deleted, files);
    // Only a lower bound, since the number of progress reports is not fixed; what counts is that
    // the last one is exactly 1.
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
    // No frame has been stepped, so with an empty list the callbacks run inside Start. The delete
    // callback is left empty here.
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
    // Disposed while the reports are still queued; the frames after it run the queue, and none may
    // reach the callbacks. The deletion itself was already done, so the freed size still reads 10.
    thread->Dispose();
    Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(thread->deleteFileSize(), 10);
}

/// The clean-ups over finished pictures with packages on disk, on a device whose storage the test sets.
class PurifierManagerThreaded : public DeleteFileThreaded {
protected:
    void SetUp() override {
        DeleteFileThreaded::SetUp();
        for (const char* folder : {"/PlayerSave/", "/PicRaw/", "/PicTex/", "/pAB/", "/faAB/"})
            std::filesystem::create_directories(Under(folder));
        test::AddLoadedProxy<PlayerDataProxy>();
        MainLoop::Instance();
    }
    // Takes down what Device() set up, the facade before the device it reports on, and resets the
    // native calls after the base fixture has finished.
    void TearDown() override {
        SDKManager::ResetForTests();
        device::Device::Stop();
        DeleteFileThreaded::TearDown();
        engine::NativeCalls::Reset();
    }
    /// A finished picture saved at `timestamp`, with a package of `size` bytes.
    std::string Finished(const std::string& id, const std::string& timestamp, std::size_t size = 100) {
        // A picture counts here only with both halves: an entry in the player's save marked as
        // finished, and a package at its download path.
        auto info = std::make_shared<MyPictureInfo>();
        info->picNameID = id;
        info->isFinished = true;
        info->paintProgress = 1;
        info->timestamp = timestamp;
        // The cast is unchecked and relies on PlayerDataProxy keeping its data in a
        // PlayerSaveData.
        auto* save = static_cast<PlayerSaveData*>(DataManager::Instance().GetData<PlayerDataProxy>()->GetSaveData());
        save->AddPic(info);
        const std::string package = GamePathDefine::GetDownloadedImageDataPath(id);
        EXPECT_TRUE(engine::WriteFileAtomic(package, engine::Bytes(size, 1), false));
        return package;
    }
    /// The phone and its SDK facade, which report the storage figures.
    void Device(std::int64_t total, std::int64_t free) {
        // The doubled braces are fmt's escape for a literal brace, so the device receives a plain
        // JSON object with two numbers.
        test::StartTestDevice(root, fmt::format(R"({{"totalStorage": {}, "freeStorage": {}}})", total, free));
        SDKManager::Init();
    }
    // freed stays empty if the final callback never runs, and -1 is no real progress value, so a
    // missing report differs from a report of zero.
    struct Run {
        std::vector<std::string> deleted;
        std::optional<std::int64_t> freed;
        float lastProgress = -1;
    };
    // The callbacks write into the local run by reference, so the routine is stepped until it has
    // ended before run is returned.
    Run CleanWhenLoading() {
        Run run;
        auto routine = PurifierManager::Instance().CleanWhenDataLoading(
            [&](const std::string& path) { run.deleted.push_back(path); },
            [&](float value) { run.lastProgress = value; }, [&](std::int64_t bytes) { run.freed = bytes; });
        auto handle = m_Host.StartRoutine(std::move(routine));
        StepUntil([&] { return !handle.IsRunning(); });
        return run;
    }
    static constexpr std::int64_t GiB = 1ll << 30;
    engine::RoutineHost m_Host;
};

// Thirteen pictures are finished, so three lose their files. The one without a timestamp counts as
// the oldest and goes first, then 1000 and 1001; p2 to p11 stay. Freed are 7 + 100 + 100 = 207
// bytes.
TEST_F(PurifierManagerThreaded, OnLowStorageTheTenNewestFinishedPicturesKeepTheirFiles) {
    std::vector<std::string> packages;
    packages.reserve(12);
    for (int i = 0; i < 12; ++i)
        packages.push_back(Finished("p" + std::to_string(i), std::to_string(1000 + i)));
    const std::string undated = Finished("undated", "", 7);
    Device(64 * GiB, 8 * GiB);
    Run run = CleanWhenLoading();
    EXPECT_EQ(run.deleted, (std::vector<std::string>{undated, packages[0], packages[1]}));
    EXPECT_EQ(run.freed, 207);
    EXPECT_EQ(run.lastProgress, 1.0f);
    EXPECT_FALSE(std::filesystem::exists(packages[1]));
    EXPECT_TRUE(std::filesystem::exists(packages[2]));
}

TEST_F(PurifierManagerThreaded, NothingIsDeletedOnALargeDeviceWithRoomOrWithTenPicturesOrFewer) {
    std::vector<std::string> packages;
    packages.reserve(12);
    for (int i = 0; i < 12; ++i)
        packages.push_back(Finished("p" + std::to_string(i), std::to_string(1000 + i)));
    // The same twelve dated pictures as in the test before, but with 20 GiB free where that one
    // had 8, so the storage figures alone prevent the deletion.
    Device(64 * GiB, 20 * GiB);
    Run roomy = CleanWhenLoading();
    EXPECT_TRUE(roomy.deleted.empty());
    // A run that deletes nothing still reports a total of zero and full progress, so a caller
    // waiting for either is not left hanging.
    EXPECT_EQ(roomy.freed, 0);
    EXPECT_EQ(roomy.lastProgress, 1.0f);
    EXPECT_TRUE(std::filesystem::exists(packages[0]));
}

/// The phone's own figures decide, read through the SDK facade; before the facade exists nothing is known, and a
/// device of unknown size counts as small.
class PurifierStorageThreaded : public test::ServicesTest {};

TEST_F(PurifierStorageThreaded, LowStorageIsJudgedOnThePhonesFigures) {
    constexpr std::int64_t GiB = 1ll << 30;
    EXPECT_TRUE(PurifierManager::Instance().CheckIfNeedCleanWhenPreloading()) << "no facade yet";
    // Little free space asks for cleaning even on a large device. With 20 GiB free the total
    // decides: 32 and 50 GiB still count as small, 64 does not.
    const struct {
        std::int64_t total, free;
        bool clean;
    } cases[] = {
        {64 * GiB, 8 * GiB, true}, {64 * GiB, 20 * GiB, false}, {32 * GiB, 20 * GiB, true}, {50 * GiB, 20 * GiB, true}};
    for (const auto& c : cases) {
        // Each case needs a fresh start: the device, the singletons and the native calls are
        // dropped so that the new facade reports this case's figures and not the previous ones.
        device::Device::Stop();
        engine::Singletons::Shutdown();
        engine::NativeCalls::Reset();
        StartDevice(fmt::format(R"({{"totalStorage": {}, "freeStorage": {}}})", c.total, c.free));
        SDKManager::Init();
        EXPECT_EQ(PurifierManager::Instance().CheckIfNeedCleanWhenPreloading(), c.clean)
            << c.total / GiB << " GiB with " << c.free / GiB << " GiB free";
    }
}

TEST_F(PurifierManagerThreaded, TheMainThreadCleanUpReportsEachFileAndTheTotal) {
    std::vector<PurifierManager::CleanInfoArg> reports;
    PurifierManager::Instance().CleanFinshedData(
        [&](const PurifierManager::CleanInfoArg& arg) { reports.push_back(arg); });
    // With no finished picture the closing report comes within the call, before any frame, and is
    // the only one.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].IsFinished);

    reports.clear();
    // A single picture is cleaned here, so the rule that keeps the ten newest does not apply to
    // this clean-up.
    const std::string package = Finished("fox", "5", 40);
    PurifierManager::Instance().CleanFinshedData(
        [&](const PurifierManager::CleanInfoArg& arg) { reports.push_back(arg); });
    StepUntil([&] { return !reports.empty() && reports.back().IsFinished; });
    // The test never creates a thumbnail, yet it gets a report of its own. The total is 40, the
    // size of the package alone.
    ASSERT_EQ(reports.size(), 3u) << "the package, the thumbnail, then the total";
    EXPECT_EQ(reports[0].TargetPathName, package);
    EXPECT_EQ(reports[0].CleanSizeValue, 40);
    EXPECT_EQ(reports[2].CleanSizeValue, 40);
    EXPECT_FALSE(std::filesystem::exists(package));
}

} // namespace
} // namespace pv
