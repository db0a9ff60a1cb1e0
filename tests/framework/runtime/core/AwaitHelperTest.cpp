/*
 * Drives AwaitHelper's callback waits and loads one frame at a time and checks when and how often
 * each callback arrives. The fixture lends the helper an HttpClient that is given one temporary
 * folder and polls it from the Input phase, so that polling happens only while frames are stepped.
 * Tests write small files into the folder and ask for them by file URL, which keeps them off the
 * network. Callbacks write to locals captured by reference, so each test steps far enough to
 * settle its waits before it returns.
 */
#include "framework/runtime/core/AwaitHelper.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/motion/Tweens.h"
#include "engine/net/HttpClient.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

class AwaitHelperTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        folder = fs::temp_directory_path() / fmt::format("pv-await-{}", ::getpid());
        fs::create_directories(folder);
        engine::HttpClient::Settings settings;
        settings.localFolders = {folder.string()};
        client = std::make_unique<engine::HttpClient>(settings);
        AwaitHelper::SetWebClient(client.get());
        engine::FrameLoop::AddPhase(engine::Phase::Input, m_Poll);
    }
    void TearDown() override {
        // The order matters: m_Poll dereferences client, and the helper holds a raw pointer to it,
        // so both are detached before client.reset(). The folder goes last, once nothing can read
        // from it.
        engine::FrameLoop::RemovePhase(engine::Phase::Input, m_Poll);
        AwaitHelper::SetWebClient(nullptr);
        RuntimeTest::TearDown();
        client.reset();
        fs::remove_all(folder);
    }
    std::string FileUrl(const std::string& name, std::string_view text) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its URL is returned. Binary mode keeps the bytes as given.
        std::ofstream(folder / name, std::ios::binary) << text;
        return "file://" + (folder / name).string();
    }
    template <class F>
    bool StepUntil(F condition) {
        // The limit of 600 makes a load that never ends fail the caller's expectation instead of
        // hanging the run.
        return test::StepUntil(condition, [] { Step(); }, 600);
    }

    fs::path folder;
    std::unique_ptr<engine::HttpClient> client;

private:
    engine::FrameLoop::Callback m_Poll = [this] { client->Poll(); };
};

TEST_F(AwaitHelperTest, WaitsCountGameTimeAndFramesAndNeverFinishInsideTheCall) {
    int seconds = 0;
    int frames = 0;
    int until = 0;
    AwaitHelper::WaitForSeconds(0.5f, [&] { ++seconds; });
    AwaitHelper::WaitForNextFrame([&] { ++frames; });
    AwaitHelper::WaitUntil([] { return true; }, [&] { ++until; });
    EXPECT_EQ(until, 0) << "a condition that holds already is still checked in the next step";
    // At scale 0 three steps of 1 s add no game time, so the 0.5 s wait stays open while the two
    // frame-based waits finish. At scale 1 a single step of 0.6 s is enough to end it.
    engine::Time::SetTimeScale(0);
    Step(3, 1.0f);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(until, 1);
    EXPECT_EQ(seconds, 0);
    engine::Time::SetTimeScale(1);
    Step(1, 0.6f);
    EXPECT_EQ(seconds, 1);
}

TEST_F(AwaitHelperTest, TweenWaitEndsWithTheTween) {
    float value = 0;
    auto& running = engine::Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 0.5f);
    auto& killed = engine::Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 9.0f);
    killed.Kill();
    int ended = 0;
    int killedEnded = 0;
    AwaitHelper::WaitForTween(engine::Handle<engine::Tween>(&running), [&] { ++ended; });
    AwaitHelper::WaitForTween(engine::Handle<engine::Tween>(&killed), [&] { ++killedEnded; });
    Step();
    EXPECT_EQ(killedEnded, 1) << "a killed tween ends the wait at the first check";
    EXPECT_EQ(ended, 0);
    Step(40);
    EXPECT_EQ(ended, 1);
}

TEST_F(AwaitHelperTest, WebTextArrivesOnSuccessOnly) {
    std::string text;
    int calls = 0;
    AwaitHelper::LoadWeb(FileUrl("page.txt", "hello"), [&](const std::string& body) {
        text = body;
        ++calls;
    });
    AwaitHelper::LoadWeb("file://" + (folder / "missing.txt").string(), [&](const std::string&) { ++calls; });
    EXPECT_TRUE(StepUntil([&] { return client->ActiveCount() == 0; }));
    // One more frame lets a callback that is still due arrive, so a count of 1 also shows that the
    // missing file brought none.
    Step();
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(errors.empty()) << "the failed load reaches the log";
}

TEST_F(AwaitHelperTest, CancelledWebLoadNeverCallsBack) {
    engine::CancellationSource cancel;
    int calls = 0;
    AwaitHelper::LoadWeb(FileUrl("page.txt", "hello"), [&](const std::string&) { ++calls; }, cancel.Token());
    // Cancelled before any frame is stepped, so the fixture has not polled the client for this
    // load yet.
    cancel.Cancel();
    Step(5);
    EXPECT_EQ(calls, 0);
}

// The url is taken by value because the coroutine outlives the full expression that made the
// temporary string; a reference would dangle after the first suspension. The vector behind results
// must live until the routine ends. The loads are awaited in turn, so results holds them in call
// order: empty url, existing file, missing file.
engine::Routine ReadAssets(std::string url, std::vector<std::optional<engine::Bytes>>* results) {
    auto keep = [results](const std::optional<engine::Bytes>& bytes) { results->push_back(bytes); };
    co_await AwaitHelper::LoadStreamingAsset("", keep);
    co_await AwaitHelper::LoadStreamingAsset(url, keep);
    co_await AwaitHelper::LoadStreamingAsset(url + ".missing", keep);
}

TEST_F(AwaitHelperTest, StreamingAssetCallsBackOnceWithNothingOnFailure) {
    std::vector<std::optional<engine::Bytes>> results;
    auto handle = engine::Routines::Start(ReadAssets(FileUrl("asset.bin", "abc"), &results));
    EXPECT_TRUE(StepUntil([&] { return !handle.IsRunning(); }));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].has_value());
    ASSERT_TRUE(results[1].has_value());
    EXPECT_EQ(engine::AsText(*results[1]), "abc");
    EXPECT_FALSE(results[2].has_value());
}

} // namespace
} // namespace pv
