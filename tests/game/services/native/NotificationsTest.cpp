/*
 * Checks which local reminders are left on the device after a start and after leaving a picture.
 * Both are driven by game events: the manager is created, the language event makes it schedule the
 * daily series, and a paint exit may add one more. The tests then read the device's list of
 * scheduled notifications, which outlives a restart.
 */
#include <gtest/gtest.h>

#include "device/LocalNotifications.h"
#include "engine/core/Dates.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/native/NotificationManager.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

class Reminders : public ServicesTest {
protected:
    // The order matters: the manager must exist before the language event is dispatched, or nobody
    // would hear it. Reminder texts are translated, so nothing is scheduled ahead of that event.
    void StartRun() {
        BootFacade();
        NotificationManager::Instance();
        GameEventManager::DispatchEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_);
    }
    // The picture's name is fixed, so repeated calls stand for leaving the same picture again.
    static void LeavePicture(bool painted, bool finished) {
        GameEventArgs::Paint_Exit exit;
        exit.picNameID = "p1";
        exit.isPainted = painted;
        exit.isFinishPaint = finished;
        GameEventManager::DispatchEvent(GameEventType::Paint_Exit_, exit);
    }
};

TEST_F(Reminders, EveryStartLeavesTheFourteenDailyRemindersOfThatStart) {
    StartRun();
    auto scheduled = device::LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 14u);
    const auto evening = engine::DateTime::Today().AddHours(18).value();
    for (int i = 0; i < 14; ++i) {
        // The series begins three days from today and runs daily at 18:00: i = 0 is day 3, i = 13
        // is day 16.
        EXPECT_EQ(scheduled[i].fireTicks, evening.AddDays(i + 3).value().Ticks()) << i;
        // Seven texts used twice: i = 0 gives local_push_2, i = 6 gives local_push_8, and i = 7 is
        // back at local_push_2.
        EXPECT_EQ(scheduled[i].text, fmt::format("local_push_{}", 2 + i % 7)) << i;
        EXPECT_EQ(scheduled[i].channel, "huevia_prism_vale_local");
    }
    const auto firstData = engine::ParseJson(scheduled[0].data);
    ASSERT_TRUE(firstData);
    const auto third = evening.AddDays(3).value();
    EXPECT_EQ(firstData->value("Time", ""),
              fmt::format("{:04}{:02}{:02}_1800", third.Year(), third.Month(), third.Day()));

    Restart();
    // The store survived the restart; the new start cleared it and scheduled its own.
    EXPECT_EQ(device::LocalNotifications::Scheduled().size(), 14u);
    StartRun();
    scheduled = device::LocalNotifications::Scheduled();
    EXPECT_EQ(scheduled.size(), 14u);
    // Ids go on counting across starts instead of beginning again at 1.
    EXPECT_GT(scheduled.front().id, 14);
}

TEST_F(Reminders, AnUnfinishedPictureLeavesOneReminderForTomorrowMorning) {
    LeavePicture(true, false); // before the translations: nothing
    StartRun();
    LeavePicture(true, false);
    LeavePicture(true, false);
    LeavePicture(false, false);
    LeavePicture(true, true);
    const auto scheduled = device::LocalNotifications::Scheduled();
    // The fourteen daily reminders and a single one for the picture. Leaving it unfinished twice
    // does not add a second; leaving it unpainted or finished adds none and does not take the
    // existing one away.
    ASSERT_EQ(scheduled.size(), 15u);
    const auto& reminder = scheduled.back();
    EXPECT_EQ(reminder.text, "local_push_1");
    EXPECT_EQ(reminder.fireTicks, engine::DateTime::Today().AddDays(1).value().AddHours(10).value().Ticks());
    // The id of the pending reminder is kept in the preferences under the name of its text.
    EXPECT_EQ(GamePrefs::GetInt("local_push_1"), reminder.id);
}

} // namespace
} // namespace pv::test
