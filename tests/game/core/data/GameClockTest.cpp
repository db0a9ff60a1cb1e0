/*
 * Checks how device time, measured time and server time become day changes, and how the day record
 * turns those into active days, retention and launch counts. The wall clock is frozen here, so
 * midnight during play is reached only through the measured time that Pass adds. Boot reads what
 * is stored, so preferences and device time must be set before it. Three kinds of event gather in
 * one list, in the order raised, and TakeEvents empties it between checks.
 */
#include <string>
#include <vector>

#include "framework/runtime/core/TimeCenter.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/CoreTestSupport.h"

namespace pv {
namespace {

using engine::DateTime;

// The default of noon keeps tests that do not care about the hour well away from midnight.
DateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    return DateTime::FromParts(year, month, day, hour, minute, second).value();
}

/// The device's clock and the measured time both stand still until the test moves them.
class GameClockTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // A fixed zero offset makes the calendar days independent of the machine's own zone.
        engine::SetLocalTimeZone(engine::FixedTimeZone(0));
        SetDeviceTime(At(2024, 3, 5));
        // Reads the fixture through this, so TearDown has to take it out again before the fixture
        // is destroyed.
        TimeCenter::SetElapsedClock([this] { return elapsedMs; });
        GamePrefs::DeleteAll();
        // These values are static and would otherwise carry over from the previous test.
        GlobalData::ResetRunValues();
        for (auto type : {GameEventType::RefreshGlobalDataWhileChangeDay,
                          GameEventType::AfterRefreshGlobalDataWhileChangeDay, GameEventType::NetTime_Update})
            GameEventManager::RegistEvent(
                type, [this, type](const std::any&) { events.push_back(std::string(engine::EnumName(type))); });
    }
    void TearDown() override {
        // Runs while the test clocks are still installed, so whatever it shuts down does not see
        // real time.
        CoreTest::TearDown();
        TimeCenter::SetElapsedClock({});
        engine::SetWallClock({});
        engine::SetLocalTimeZone({});
    }
    void SetDeviceTime(const DateTime& local) {
        // Captured by value, so the wall clock stays at this instant until the next call.
        const std::int64_t ms = local.ToUnixMilliseconds();
        engine::SetWallClock([ms] { return ms; });
    }
    /// Lets `seconds` of measured and game time pass, one second a step.
    void Pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // Raised before the step, so that the frame already sees the new second.
            elapsedMs += 1000;
            Step(1, 1.0f);
        }
    }
    /// Starts a run: the clock, then the day record.
    void Boot() {
        TimeManager::Instance();
        UserRecordCtrl::Instance();
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    std::int64_t elapsedMs = 0;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;
// Compared as a whole list, which pins the order of the two events as well as their number.
const Events kDayChange = {"RefreshGlobalDataWhileChangeDay", "AfterRefreshGlobalDataWhileChangeDay"};

TEST_F(GameClockTest, MidnightDuringPlayIsAnnouncedOnceAndCountsANewDay) {
    SetDeviceTime(At(2024, 3, 5, 23, 59, 58));
    Boot();
    EXPECT_TRUE(GlobalData::isNewUser);
    EXPECT_EQ(GlobalData::activeDayCount(), 1);
    Pass(1);
    EXPECT_TRUE(TakeEvents().empty());
    // One second led to 23:59:59; three more lead to 00:00:02 on March 6, crossing midnight once.
    Pass(3);
    EXPECT_EQ(TakeEvents(), kDayChange);
    EXPECT_EQ(TimeManager::Instance().GetDate(), At(2024, 3, 6, 0));
    // The day record handled the first event: a new active day, one launch on it.
    EXPECT_EQ(GlobalData::activeDayCount(), 2);
    EXPECT_EQ(GlobalData::retentionDayCount(), 2);
    EXPECT_EQ(GlobalData::appLaunchDailyCount(), 1);
    EXPECT_TRUE(GlobalData::isSerialLogin);
    Pass(5);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GameClockTest, ServerTimeAheadChangesTheDayOnceAndBackwardsNothing) {
    Boot();
    auto& clock = TimeManager::Instance();
    clock.UpdateTime(At(2024, 3, 7, 10).ToUnixMilliseconds());
    EXPECT_EQ(TakeEvents(), Events{"NetTime_Update"});
    EXPECT_EQ(clock.GetDate(), At(2024, 3, 5, 0)); // shows from the next sample on
    Pass(1);
    // The jump from March 5 to March 7 skips a day but raises one pair of events, not one for each
    // day.
    EXPECT_EQ(TakeEvents(), kDayChange);
    EXPECT_EQ(clock.GetDate(), At(2024, 3, 7, 0));

    // Back across midnight, then forward onto the announced date again: nothing more.
    clock.UpdateTime(At(2024, 3, 6, 23, 59, 59).ToUnixMilliseconds());
    // 23:59:59 plus three seconds is 00:00:02 on March 7, a date that has been announced already.
    // The next check asks with 18:00 and still matches, so only the calendar day is compared.
    Pass(3);
    EXPECT_TRUE(clock.IsExistDate(At(2024, 3, 7, 18)));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GameClockTest, ServerTimesThatNameNoInstantLeaveTheClock) {
    Boot();
    auto& clock = TimeManager::Instance();
    // Zero, all bits set, and a count of milliseconds far beyond the calendar.
    for (std::uint64_t bad : {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{1} << 62}) {
        clock.UpdateTime(bad);
        Pass(1);
        EXPECT_EQ(clock.GetDate(), At(2024, 3, 5, 0)) << bad;
    }
    // Three calls raise one event, which goes with the first answer whatever its time is worth.
    // Even an unusable answer marks the clock as net time.
    EXPECT_EQ(TakeEvents(), Events{"NetTime_Update"});
    EXPECT_TRUE(clock.IsNetTime);
}

// What is stored before the start and what the device's clock says, followed by the values
// expected after Boot.
struct DayRecordCase {
    const char* name;
    const char* registerDate; // stored text, "" for none
    // False marks registerDate as an old tick count instead of year-month-day text.
    bool newType;
    int activeDays; // stored before the start, 0 for a first run
    DateTime lastLogin;
    DateTime now;
    int expectActive, expectRetention, expectLaunch;
    bool expectSerial;
};

TEST_F(GameClockTest, TheDayRecordCountsDaysOnTheCalendar) {
    // Days are calendar days, not spans of 24 hours: 23:00 to 00:10 is a new day. Retention counts
    // the register day as 1, so March 1 to March 9 gives 9, while the gap adds a single active
    // day, 3 to 4. With no register date, 5 active days give a retention of 5. A device set before
    // the registration adds no day and retention stays at 1.
    const DayRecordCase cases[] = {
        {"same day again", "2024-3-5", true, 1, At(2024, 3, 5, 8), At(2024, 3, 5, 20), 1, 1, 2, false},
        {"next day", "2024-3-5", true, 1, At(2024, 3, 5, 23), At(2024, 3, 6, 0, 10), 2, 2, 1, true},
        {"after a gap", "2024-3-1", true, 3, At(2024, 3, 3), At(2024, 3, 9), 4, 9, 1, false},
        {"missing register date", "", true, 5, At(2024, 3, 5, 1), At(2024, 3, 5, 9), 5, 5, 2, false},
        {"device before registration", "2024-3-10", true, 2, At(2024, 3, 10), At(2024, 3, 5), 2, 1, 2, false},
        {"old tick count", "638451072000000000", false, 2, At(2024, 3, 4), At(2024, 3, 5), 3, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the singletons, so that Boot builds new ones from this row's values. It comes
        // before the preferences are filled, so nothing the old ones do on their way out can touch
        // the new row.
        engine::Singletons::Shutdown();
        GamePrefs::DeleteAll();
        GlobalData::ResetRunValues();
        GamePrefs::SetString("user_register_date", c.registerDate);
        GamePrefs::SetBool("user_register_date_newType", c.newType);
        GamePrefs::SetInt("active_day_count", c.activeDays);
        // Starting from 1, another launch on the same day shows as 2 and a new day's reset shows
        // as 1.
        GamePrefs::SetInt("_AppLaunchDailyCount", 1);
        GlobalData::SetLastLoginDateTime(c.lastLogin);
        SetDeviceTime(c.now);
        Boot();
        EXPECT_FALSE(GlobalData::isNewUser);
        EXPECT_EQ(GlobalData::activeDayCount(), c.expectActive);
        EXPECT_EQ(GlobalData::retentionDayCount(), c.expectRetention);
        EXPECT_EQ(GlobalData::appLaunchDailyCount(), c.expectLaunch);
        EXPECT_EQ(GlobalData::isSerialLogin, c.expectSerial);
        EXPECT_TRUE(GamePrefs::GetBool("user_register_date_newType"));
    }
    // The tick count 638451072000000000 is 2024-03-04; it is stored again as text.
    EXPECT_EQ(GamePrefs::GetString("user_register_date"), "2024-3-4");
}

TEST_F(GameClockTest, AMissingRegisterDateIsRebuiltFromTheActiveDays) {
    GamePrefs::SetInt("active_day_count", 5);
    GlobalData::SetLastLoginDateTime(At(2024, 3, 5, 1));
    Boot();
    // Five active days ending with March 5, both ends counted, reach back to March 1.
    EXPECT_EQ(GamePrefs::GetString("user_register_date"), "2024-3-1");
}

TEST_F(GameClockTest, DateTextsThatNameNoDateGiveTheDefault) {
    const DateTime fallback = At(2000, 1, 1);
    EXPECT_EQ(GlobalData::ParseStringToDateTime("2024-3-5", fallback), At(2024, 3, 5, 0));
    // Month 13, too few parts, nothing at all, too many parts, and a day that February lacks.
    for (std::string_view text : {"2024-13-5", "2024-3", "", "2024-3-5-1", "2024-2-30"})
        EXPECT_EQ(GlobalData::ParseStringToDateTime(text, fallback), fallback) << text;
    EXPECT_EQ(GlobalData::ParseDateTimeToString(At(2024, 3, 5)), "2024-3-5");
}

TEST_F(GameClockTest, TheDailyRedPointRaisesOnlyOnAChange) {
    int raised = 0;
    GameEventManager::RegistEvent(GameEventType::Data_ShowDailyRedPointStatusChanged_, [&](const std::any& args) {
        EXPECT_TRUE(std::any_cast<const GameEventArgs::ShowDailyRedPointStatusChangedArgs&>(args).canShowRedPoint);
        ++raised;
    });
    GlobalData::SetCanShowDailyRedPoint(true);
    GlobalData::SetCanShowDailyRedPoint(true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GlobalData::UserGroupId(), -1);
    EXPECT_TRUE(GlobalData::HideDebugFlag());
    EXPECT_EQ(GlobalData::paintHighlightColor(), glm::vec4(1)) << "nothing stored: opaque white";
    GlobalData::SetPaintHighlightColor({1, 0, 0, 1});
    // Two hex digits per channel with alpha last, so opaque red is FF, 00, 00, FF.
    EXPECT_EQ(GamePrefs::GetString("_PaintHighlightColor"), "FF0000FF");
    EXPECT_EQ(GlobalData::paintHighlightColor().r, 1.0f);
}

} // namespace
} // namespace pv
