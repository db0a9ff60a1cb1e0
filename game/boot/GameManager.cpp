/*
 * Drives the start-up sequence as a state machine with one node per procedure. Awake makes the
 * object persistent and initialises the app settings, Start registers the procedures and enters
 * the first, and Update passes each frame on to the machine.
 */
#include "game/boot/GameManager.h"

#include "engine/scene/Object.h"
#include "framework/runtime/core/CAppVersion.h"
#include "game/boot/Procedures.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GameManager);

void GameManager::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    CAppSettingsCtrl::Instance().Init();
}

void GameManager::Start() {
    if (haveInit) return;
    haveInit = true;
    // The machine receives this component as a raw pointer wrapped in std::any; the component owns
    // the machine, so the two go away together.
    appEntryMachine = std::make_unique<StateMachine>(std::any(this));
    appEntryMachine->AddNode<Procedure_Init>();
    appEntryMachine->AddNode<Procedure_Splash>();
    appEntryMachine->AddNode<Procedure_ClearCache>();
    appEntryMachine->AddNode<Procedure_Download>();
    appEntryMachine->AddNode<Procedure_DownloadOver>();
    appEntryMachine->AddNode<Procedure_PrepareRes>();
    appEntryMachine->AddNode<Procedure_BootTools>();
    appEntryMachine->AddNode<Procedure_RequestGroupId>();
    appEntryMachine->AddNode<Procedure_AddScene>();
    appEntryMachine->AddNode<Procedure_LoadingProxy>();
    appEntryMachine->AddNode<Procedure_DecodeProxy>();
    appEntryMachine->AddNode<Procedure_ParseProxy>();
    appEntryMachine->AddNode<Procedure_ShowHomePage>();
    appEntryMachine->Run<Procedure_Init>();
}

void GameManager::Update() {
    // The machine does not exist until Start has run.
    if (appEntryMachine) appEntryMachine->Update();
}

} // namespace pv
