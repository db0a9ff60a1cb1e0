#pragma once

#include <any>
#include <string>

#include "framework/runtime/core/Singleton.h"

namespace pv {

/// The local reminders: at every start what was scheduled is cleared, and once the translations are there fourteen
/// daily come-back reminders are scheduled (18:00 on days 3 to 16); a picture left unfinished schedules one
/// reminder for the next morning, replacing the one before. Main thread.
class NotificationManager : public Singleton<NotificationManager> {
public:
    static constexpr int Recall_Notify_Start_Day = 3;
    static constexpr int Recall_Notify_Total_Days = 14;
    static constexpr const char* unFinishPicNotificationKey = "local_push_1";

    void RegisterRecallNotification();
    void OnLanguageConfigLoaded(const std::any& = {});
    void OnPaintExit(const std::any& payload);

    bool _languageConfigReady = false;

protected:
    void OnInit() override;
};

} // namespace pv
