/*
 * Ties three game-wide events to the one listener object. OnInit registers a handler for each
 * event, and each handler looks the listener up again when its event arrives. OnInit has to run
 * before data loading starts, since the launch statistics are sent from that event.
 */
#include "game/boot/MainListener.h"

#include "engine/core/Log.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/core/AppEventManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

namespace {

// A handler that reaches the listener while it exists.
EventHandler Bound(void (MainListener::*method)(const std::any&)) {
    // The handler captures only the method pointer, so one that is still registered after the
    // listener is gone finds no instance and does nothing.
    return EventHandler([method](const std::any& args) {
        if (MainListener* self = MainListener::InstanceNotAutoCreate()) (self->*method)(args);
    });
}

} // namespace

void MainListener::OnInit() {
    GameEventManager::RegistEvent(GameEventType::LoadData_Start, Bound(&MainListener::OnDataInitStart));
    GameEventManager::RegistEvent(GameEventType::LoadData_Process_, Bound(&MainListener::OnLoadDataProcess));
    AppEventManager::RegistEvent(AppEventType::RequestPlayBtnSound, Bound(&MainListener::OnRequestPlayBtnSound));
}

void MainListener::SendAppLaunchEvent() {
    // A new player's run sends both events, the first-open one ahead of the launch one.
    if (GlobalData::isNewUser) StatisticsHelper::Send_AppFirstLaunch(Action_AppFirstLaunch::first_open);
    StatisticsHelper::Send_AppLaunch(Action_AppLaunch::app_launch);
}

void MainListener::OnDataInitStart(const std::any&) {
    SendAppLaunchEvent();
}

void MainListener::OnLoadDataProcess(const std::any& args) {
    // The pointer form of any_cast gives null for another payload type, so such an event is
    // skipped instead of throwing.
    if (const auto* progress = std::any_cast<GameEventArgs::LoadData_Process>(&args))
        engine::Log::Info("LoadDataProcess : {}", progress->process);
}

void MainListener::OnRequestPlayBtnSound(const std::any&) {
    SoundManager* sound = SoundManager::InstanceNotAutoCreate();
    if (sound && sound->IsSoundOn()) sound->PlaySound2D("UI_Click_Button", 1.0f);
}

} // namespace pv
