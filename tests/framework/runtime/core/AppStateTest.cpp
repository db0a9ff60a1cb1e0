/*
 * Checks the application's time and state: the one-second tick and other timers, pausing, the
 * clock set by the server, version comparison and stored preferences. The fixture counts
 * Tick_Second events, and the tests step frames of chosen lengths and compare that count. Clocks
 * are replaced by functions that return fixed or hand-moved values, so no result depends on the
 * real time.
 */
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/host/Preferences.h"
#include "framework/runtime/core/AppSetting.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/core/CAppVersion.h"
#include "framework/runtime/core/TimeCenter.h"
#include "framework/runtime/core/TimeEventManager.h"
#include "framework/runtime/data/GamePrefs.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

class AppStateTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        engine::Preferences::Close();
        CAppStateCtrl::Instance();
        AppEventManager::RegistEvent(AppEventType::Tick_Second, [this](const std::any&) { ++seconds; });
    }
    void TearDown() override {
        // An empty function takes the test's clock out again. This must happen after a test,
        // because its clock may refer to a local variable that is gone by now.
        TimeCenter::SetElapsedClock({});
        engine::SetWallClock({});
        AppSetting::SetApplicationVersion("1.0.0");
        RuntimeTest::TearDown();
    }
    int seconds = 0;
};

TEST_F(AppStateTest, ALongFrameFiresTheSecondTickOncePerFrameUntilItCatchesUp) {
    // The first use creates the manager, and the one-second tick runs from then on without being
    // registered here.
    TimeEventManager::Instance();
    // Of 3.5 s the first frame uses one period and leaves 2.5 s. The next two frames use one each
    // and leave about 0.5 s, too little for the fourth. With 0.6 s more the sum is 1.1 s, and the
    // tick comes again.
    Step(1, 3.5f);
    EXPECT_EQ(seconds, 1);
    Step(1, 0.001f);
    EXPECT_EQ(seconds, 2);
    Step(1, 0.001f);
    EXPECT_EQ(seconds, 3) << "three whole periods, one per frame";
    Step(1, 0.001f);
    EXPECT_EQ(seconds, 3);
    Step(1, 0.6f);
    EXPECT_EQ(seconds, 4) << "the half second left over counts";
}

TEST_F(AppStateTest, PauseStopsTheTickAndResumeGoesOnWithTheRest) {
    TimeEventManager::Instance();
    int pauses = 0;
    int resumes = 0;
    CAppStateCtrl::onPauseGame.Add([&] { ++pauses; });
    CAppStateCtrl::onResumeGame.Add([&] { ++resumes; });
    std::vector<bool> raw;
    CAppStateCtrl::onApplicationPauseCallbackRaw.Add([&](bool paused) { raw.push_back(paused); });

    Step(1, 0.7f);
    engine::FrameLoop::SendApplicationPause(true);
    // The game is already paused by the application's pause, so this second request must not raise
    // the event again. The two resumes below are held to the same rule.
    CAppStateCtrl::Instance().PauseGame();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(CAppStateCtrl::Instance().IsPause());
    EXPECT_FALSE(CAppStateCtrl::Instance().IsInApp());
    Step(5, 1.0f);
    EXPECT_EQ(seconds, 0) << "game time stands still";
    CAppStateCtrl::Instance().ResumeGame();
    CAppStateCtrl::Instance().ResumeGame();
    EXPECT_EQ(resumes, 1);
    // The 0.7 s from before the pause still count: 0.7 + 0.31 = 1.01 s. The five seconds spent
    // paused do not.
    Step(1, 0.31f);
    EXPECT_EQ(seconds, 1);
    // The raw callback reports only what came from the platform. PauseGame and ResumeGame do not
    // reach it.
    EXPECT_EQ(raw, std::vector<bool>{true});
}

TEST_F(AppStateTest, RegisteringATimerAgainRestartsItInPlace) {
    auto& timers = TimeEventManager::Instance();
    timers.RegistLoopTimer(AppEventType::RequestPlayBtnSound, 300);
    Step(1, 0.9f);
    // The tick had run for 0.9 s. Without a restart the next 0.2 s would make it fire; with one it
    // stands at 0.2 s. It also keeps its place at index 0 and is not added a second time.
    timers.RegistLoopTimer(AppEventType::Tick_Second, 1000);
    ASSERT_EQ(timers.Timers().size(), 2u);
    EXPECT_EQ(timers.Timers()[0].eventType, AppEventType::Tick_Second);
    Step(1, 0.2f);
    EXPECT_EQ(seconds, 0) << "its countdown began again";
    timers.RemoveLoopTimer(AppEventType::Tick_Second);
    Step(1, 2);
    EXPECT_EQ(seconds, 0);

    // A delayed event of 500 ms: nothing at 0.4 s, one event at 0.6 s.
    timers.DelayProc(AppEventType::Tick_Second, 500);
    Step(1, 0.4f);
    Step(1, 0.2f);
    EXPECT_EQ(seconds, 1);
}

TEST_F(AppStateTest, ClockFollowsTheServerFromMeasuredTime) {
    std::int64_t elapsed = 1000;
    TimeCenter::SetElapsedClock([&] { return elapsed; });
    // Checked before the zone changes, so that a failure leaves no zone behind for the next test.
    const auto serverTime = engine::DateTime::FromUnixMilliseconds(1'800'000'002'500);
    ASSERT_TRUE(serverTime);
    engine::SetLocalTimeZone(engine::FixedTimeZone(0));
    engine::SetWallClock([] { return std::int64_t{1'700'000'000'000}; });
    // Until the server's time is known the clock follows the wall clock. That one is fixed, so
    // both readings are equal.
    EXPECT_EQ(TimeCenter::Instance().TimeValue(), engine::DateTime::Now());

    TimeCenter::Instance().UpdateTime(1'800'000'000'000);
    // Only the elapsed clock moves, by 2.5 s, while the wall clock stands still. The expected time
    // is the server's plus 2500 ms, so a change to the device's clock cannot shift it.
    elapsed += 2500;
    auto expected = serverTime->ToLocalTime();
    EXPECT_EQ(TimeCenter::Instance().TimeValue(), expected);
    // A server time of 0 is ignored and does not set the clock back.
    TimeCenter::Instance().UpdateTime(0);
    EXPECT_EQ(TimeCenter::Instance().TimeValue(), expected);
    engine::SetLocalTimeZone({});
}

TEST_F(AppStateTest, VersionsCompareAsNumbers) {
    AppSetting::SetApplicationVersion("1.9.5");
    CAppVersion::Init();
    struct Case {
        const char* version;
        VersionCompareResult result;
    };
    for (const Case& c : {Case{"1.10.0", VersionCompareResult::Bigger}, Case{"1.9.5", VersionCompareResult::Equal},
                          Case{"1.9.4.8", VersionCompareResult::Smaller}, Case{"0.20.9", VersionCompareResult::Smaller},
                          Case{"1.9", VersionCompareResult::Error}, Case{"", VersionCompareResult::Error},
                          Case{"2.x.0", VersionCompareResult::Bigger}})
        EXPECT_EQ(CAppVersion::CompareVersion(c.version), c.result) << c.version;
    EXPECT_EQ(CAppVersion::CompareVersion("1.2.3", "1.2.10"), VersionCompareResult::Smaller);
    EXPECT_EQ(CAppVersion::ParseVersion("1.a.3"), (CAppVersion::Numbers{1, 0, 3}));

    EXPECT_EQ(CAppVersion::InstallGameVersion(), "1.9.5");
    // A second Init with a newer version acts like the first start after an update: the install
    // version is kept, the last login version is replaced.
    AppSetting::SetApplicationVersion("2.0.0");
    CAppVersion::Init();
    EXPECT_EQ(CAppVersion::InstallGameVersion(), "1.9.5") << "the first run's version stays";
    EXPECT_EQ(CAppVersion::lastLoginGameVersion(), "2.0.0");
}

class GamePrefsThreaded : public AppStateTest {};

TEST_F(GamePrefsThreaded, PreferencesAreWrittenOnlyOnTheMainThreadAndBoolsAreInts) {
    std::thread worker([] { GamePrefs::SetInt("from_worker", 5); });
    // Joined before reading, so a missing value means that the write was dropped and not that it
    // came late.
    worker.join();
    EXPECT_EQ(GamePrefs::GetInt("from_worker", 0), 0);
    EXPECT_FALSE(GamePrefs::HasKey("from_worker"));

    GamePrefs::SetBool("flag", true);
    EXPECT_EQ(GamePrefs::GetInt("flag", 0), 1);
    GamePrefs::SetInt("flag", 2);
    // Only 1 counts as true. The default is not used either, as the key exists: a stored 2 reads
    // as false.
    EXPECT_FALSE(GamePrefs::GetBool("flag", true));
    EXPECT_TRUE(GamePrefs::GetBool("missing", true));
    EXPECT_EQ(GamePrefs::GetString("missing", "fallback"), "fallback");

    // Switching it on has no effect here, yet 0 is stored: the default of -1 would show if the key
    // were missing.
    CAppStateCtrl::SetDebugPic(true);
    EXPECT_FALSE(CAppStateCtrl::DebugPic());
    EXPECT_EQ(GamePrefs::GetInt("_AppConst_DebugPic", -1), 0);
}

} // namespace
} // namespace pv
