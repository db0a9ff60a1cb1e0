/*
 * Plans local reminders through SDKManager and reacts to two game events. The language event opens
 * the way: it schedules the daily series and sets the flag that OnPaintExit waits for. The id of
 * the unfinished-picture reminder is kept in GamePrefs, so it can be replaced later.
 */
#include "game/services/native/NotificationManager.h"

#include "engine/core/Dates.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

constexpr const char* recallNotificationKeyList[] = {"local_push_2", "local_push_3", "local_push_4", "local_push_5",
                                                     "local_push_6", "local_push_7", "local_push_8"};
constexpr int kRecallHour = 18, kUnfinishedHour = 10;

} // namespace

void NotificationManager::OnInit() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ClearNotifications();
    GameEventManager::RegistEvent(GameEventType::NetLoad_AfterFinishLoadLanguageConfig_,
                                  SingletonHandler<NotificationManager>(&NotificationManager::OnLanguageConfigLoaded));
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_,
                                  SingletonHandler<NotificationManager>(&NotificationManager::OnPaintExit));
}

void NotificationManager::RegisterRecallNotification() {
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk) return;
    const auto evening = engine::DateTime::Today().AddHours(kRecallHour);
    if (!evening) return;
    for (int i = 0; i < Recall_Notify_Total_Days; ++i) {
        // `i` runs from 0 to 13, giving days 3 to 16 from today; with i % 7 each of the seven
        // texts is used twice, a week apart.
        const auto when = evening->AddDays(i + Recall_Notify_Start_Day);
        if (!when) continue;
        sdk->ScheduleNotification(*when, Services::Localize(recallNotificationKeyList[i % 7]));
    }
}

void NotificationManager::OnLanguageConfigLoaded(const std::any&) {
    _languageConfigReady = true;
    RegisterRecallNotification();
    // The start has cleared the scheduled reminders, so the stored id no longer names one; 0 means
    // there is none to cancel.
    GamePrefs::SetInt(unFinishPicNotificationKey, 0);
    GamePrefs::Save();
}

void NotificationManager::OnPaintExit(const std::any& payload) {
    const auto* exit = std::any_cast<GameEventArgs::Paint_Exit>(&payload);
    SDKManager* sdk = SDKManager::Instance();
    // Only a picture that was begun but not finished counts, and without translations there is no
    // text to show.
    if (!exit || !exit->isPainted || exit->isFinishPaint || !_languageConfigReady || !sdk) return;
    const auto day = engine::DateTime::Today().AddDays(1);
    const auto when = day ? day->AddHours(kUnfinishedHour) : std::nullopt;
    if (!when) return;
    const int id = sdk->ScheduleNotification(*when, Services::Localize(unFinishPicNotificationKey));
    // The old id must be read before SetInt overwrites it.
    const int previous = GamePrefs::GetInt(unFinishPicNotificationKey, 0);
    if (previous > 0) sdk->CancelScheduledNotification(previous);
    GamePrefs::SetInt(unFinishPicNotificationKey, id);
    GamePrefs::Save();
}

} // namespace pv
