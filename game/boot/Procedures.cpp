/*
 * Runs the start-up as a chain of state nodes: OnEnter does one piece of work, then the next node
 * is requested at once, a frame later, or from a routine or callback. The splash step differs in
 * that its routines and handlers keep working while later steps run, polling DataManager and the
 * static failure flag of Procedure_Download. Procedure_BootTools has to come before the data
 * passes, which use the singletons and listeners it sets up. Those three passes share PassRoutine,
 * which announces the start before the first and the finish after the last.
 */
#include "game/boot/Procedures.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/AudioDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "framework/runtime/assets/AssetPackageLoader.h"
#include "framework/runtime/assets/CSceneManager.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/core/AppSetting.h"
#include "framework/runtime/core/AwaitHelper.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/core/CSimulateUpdater.h"
#include "framework/runtime/core/MainLoop.h"
#include "framework/runtime/core/TimeEventManager.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/util/YTools.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/windows/UIManager.h"
#include "game/boot/MainListener.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/DataSaver.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/NetHelper.h"
#include "game/core/net/ServerConfig.h"
#include "game/core/storage/FileHelper.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/playback/EndingFrameHelper.h"
#include "game/paintview/view/LoadingController.h"
#include "game/screens/home/GameMainWindow.h"
#include "game/screens/rating/CheckToShowPopWindowCtrl.h"
#include "game/screens/settings/UIConfigHelper.h"
#include "game/screens/splash/SplashCtrl.h"
#include "game/screens/tap/UILogicCtrl.h"
#include "game/services/analytics/ExceptionHunter.h"
#include "game/services/native/NotificationManager.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {

// The machine pointer is stored here and handed on with each request for another step, so an
// override has to call this version, as Procedure_Init does.
void ProcedureBase::OnCreate(StateMachine& owner) {
    machine = &owner;
    // typeid on the dereferenced object gives the concrete step's type, so these shared hooks log
    // the derived name and not ProcedureBase.
    if (ShowDebug) engine::Log::Info("Procedure - OnCreate: {}", FullTypeName(typeid(*this)));
}

void ProcedureBase::OnEnter() {
    if (ShowDebug) engine::Log::Info("Procedure - OnEnter: {}", FullTypeName(typeid(*this)));
}

void ProcedureBase::OnExit() {
    if (ShowDebug) engine::Log::Info("Procedure - OnExit: {}", FullTypeName(typeid(*this)));
}

void ProcedureBase::OnUpdate() {
    if (ShowDebug)
        engine::Log::Info("Procedure - OnUpdate: {} - {:.2f}", FullTypeName(typeid(*this)), engine::Time::time());
}

void ProcedureBase::ChangeToNextState() {
    StateMachine::TryChangeNextState(*this, machine);
}

void ProcedureBase::ChangeToNextStateNextFrame() {
    // The machine pointer is copied now, but the node is held as a plain pointer, so both objects
    // have to live into the next frame.
    AwaitHelper::WaitForNextFrame(
        [machine = machine, node = this] { StateMachine::TryChangeNextState(*node, machine); });
}

void Procedure_Init::OnCreate(StateMachine& owner) {
    ProcedureBase::OnCreate(owner);
    // The parentheses matter: they ask for 44 dashes, while braces would choose the character-list
    // constructor and give a string of two characters.
    const std::string rule(44, '-');
    engine::Log::Info("{}", rule);
    engine::Log::Info("Game Name: {}", AppSetting::AppName);
    engine::Log::Info("Game Mode: {}", "GameRelease");
    engine::Log::Info("Game Version: {}", AppSetting::ApplicationVersion());
    engine::Log::Info("Game Platform: {}", "Android");
    engine::Log::Info("Game Language: {}", LanguageProxy::SystemLanguage());
    engine::Log::Info("Game DataPath: {}", AppPathDefine::ApplicationPackagePath());
    engine::Log::Info("Game PersistentDataPath: {}", AppPathDefine::PersistentDataPath());
    engine::Log::Info("{}", rule);
}

void Procedure_Init::OnEnter() {
    ProcedureBase::OnEnter();
    SDKManager::Init();
    ExceptionHunter::Instance();
    ChangeToNextState();
}

// Both handlers are kept in members because DestroySplash needs the same ones to unregister them.
// The two routines then run side by side: one moves the boot on after the intro, the other waits
// for loading to end and takes the splash down.
void Procedure_Splash::OnEnter() {
    ProcedureBase::OnEnter();
    m_ProcessHandler = EventHandler::Bind(m_Alive, [this](const std::any& args) { OnProcessCallBack(args); });
    m_UpdateHandler =
        CSimulateUpdater::UpdateAction::Bind(m_Alive, [this](float deltaTime) { UpdateProcess(deltaTime); });
    GameEventManager::RegistEvent(GameEventType::LoadData_Process_, m_ProcessHandler);
    CSimulateUpdater::Instance().AddUpdate(m_UpdateHandler);
    m_Routines.StartRoutine(WaitForAnimationEnd(this));
    m_Routines.StartRoutine(WaitForAllFinished(this));
}

engine::Routine Procedure_Splash::WaitForAnimationEnd(Procedure_Splash* self) {
    engine::Object* splash = engine::Object::Find("Enter_Splash");
    // A missing splash object and an object without the component both leave the handle empty. The
    // result is kept in m_HasSplash because the handle itself may empty later, while
    // WaitForAllFinished still needs to know whether progress was ever shown.
    self->splashCtrl = engine::Handle<SplashCtrl>(splash ? splash->GetComponent<SplashCtrl>() : nullptr);
    self->m_HasSplash = static_cast<bool>(self->splashCtrl);
    if (self->splashCtrl)
        co_await self->splashCtrl->PlaySplash();
    else
        co_await engine::Seconds(kNoSplashIntroSeconds);
    self->ChangeToNextState();
}

// Loading progress fills only the part above defaultProcess. With 0.9 as the default, a reported 0
// gives a target of 0.9, 0.5 gives 0.95 and 1 gives 1.0. Until the first report the target stays
// at 0.9, so the display can already climb to 90%.
void Procedure_Splash::OnProcessCallBack(const std::any& args) {
    if (const auto* progress = std::any_cast<GameEventArgs::LoadData_Process>(&args))
        targetProcess = defaultProcess + (1 - defaultProcess) * progress->process;
}

void Procedure_Splash::UpdateProcess(float deltaTime) {
    if (!splashCtrl) return;
    // While the failure flag is set the text replaces the percentage, and curProcess stays where
    // it was.
    if (Procedure_Download::failed) {
        splashCtrl->UpdateProcess(std::string(Procedure_Download::kFailureText));
        return;
    }
    // The shown value climbs by at most 0.5 a second and stops at the target, so going from 0 to 1
    // takes at least two seconds however fast loading is. A step of 0.1 s at 0.3 gives 0.35.
    curProcess = std::min(targetProcess, curProcess + kProgressPerSecond * deltaTime);
    // The cast drops the fraction, so 0.999 still reads 99% and 100% appears only when the value
    // reaches 1.
    splashCtrl->UpdateProcess(fmt::format("{}%", static_cast<int>(curProcess * 100)));
}

engine::Routine Procedure_Splash::WaitForAllFinished(Procedure_Splash* self) {
    // The registry is not made here: it starts the proxies, which need the folders and the clock of later steps.
    co_await engine::Until([] {
        // The manager is made in Procedure_BootTools, long after this wait begins; until then the
        // null result simply means to keep waiting.
        DataManager* data = DataManager::InstanceNotAutoCreate();
        return data && data->LoadDataFinished();
    });
    // Without a splash on screen there is no shown progress to wait for.
    if (self->m_HasSplash) co_await engine::Until([self] { return self->curProcess > 0.999f; });
    // The progress wait ends just above 0.999, which leaves room for float rounding. During this
    // delay UpdateProcess still runs, so the display can get from 99% to 100% before the fade.
    co_await engine::Seconds(kExitDelaySeconds);
    self->DestroySplash();
}

// Also runs when there was no splash, so IsSplashDestroyed turns true in either case once loading
// is over.
void Procedure_Splash::DestroySplash() {
    m_Destroyed = true;
    if (SplashCtrl* splash = splashCtrl.Get()) splash->PlayExitAnimation(true, {});
    // Emptying the handle makes UpdateProcess return early, so the percentage is not written again
    // during the exit animation.
    splashCtrl = {};
    GameEventManager::RemoveEvent(GameEventType::LoadData_Process_, m_ProcessHandler);
    CSimulateUpdater::Instance().RemoveUpdate(m_UpdateHandler);
}

// The temporary folder is deleted before the folders are prepared; in the other order, a temporary
// folder that is among the prepared ones would be gone again when the step ends.
void Procedure_ClearCache::OnEnter() {
    ProcedureBase::OnEnter();
    const std::string temporary = GamePathDefine::GetDirectory(GamePathDefine::TemporaryFolder);
    if (FileUtil::DirExit(temporary)) FileUtil::DeleteFolderRecursive(temporary);
    // Whatever stands where a folder belongs is moved aside; a folder that still cannot be made has said why.
    for (const std::string& folder : GamePathDefine::AllFolderPaths())
        FileHelper::PrepareFolder(folder);
    ChangeToNextStateNextFrame();
}

void Procedure_Download::OnEnter() {
    ProcedureBase::OnEnter();
    // The flag is static and outlives the step, so each entry clears it before a new attempt;
    // otherwise the splash would go on showing an earlier failure.
    failed = false;
    AssetPackageLoader::Instance().InitLoader(
        GameAssetPackage::DefaultPackage, [this, alive = m_Alive.Lifetime()](bool success) {
            // The answer may come after the step is destroyed. This test has to stay ahead of
            // ChangeToNextState, which uses the step's members.
            if (!alive) return;
            if (success) {
                ChangeToNextState();
                return;
            }
            // The boot cannot go on: said in the log and on the splash.
            engine::Log::Error("The built-in resources of the asset packages failed to load");
            // No state change is requested on this path, so the machine stays in this step and the
            // splash picks the flag up on its next update.
            failed = true;
        });
}

// Has no work of its own and passes straight on.
void Procedure_DownloadOver::OnEnter() {
    ProcedureBase::OnEnter();
    ChangeToNextState();
}

// Does nothing but let one frame go by before the next step.
void Procedure_PrepareRes::OnEnter() {
    ProcedureBase::OnEnter();
    ChangeToNextStateNextFrame();
}

// The order of these calls is part of the start-up contract: something that uses another
// singleton, or listens for an event, has to be set up before that use or that event.
void Procedure_BootTools::OnEnter() {
    ProcedureBase::OnEnter();
    MainLoop::Instance().Init();
    TimeEventManager::Instance().Init();
    DataSaver::Instance().Init();
    TimeManager::Instance().Init();
    YTools::Init();
    NetListener::Instance().Init();
    UserRecordCtrl::Instance().Init();
    CAppStateCtrl::Instance().Init();
    // Has to be listening before Procedure_LoadingProxy dispatches LoadData_Start, as the launch
    // statistics hang on that event.
    MainListener::Instance().Init();
    UIManager::Instance().Init();
    // The proxies are started through this manager and need the folders from Procedure_ClearCache
    // and the clock from TimeManager, so neither may move behind this point. From here on the
    // splash routine finds an instance to poll.
    DataManager::Instance().Init();
    DataManager::Instance().AddGameProxies();
    CSceneManager::Instance().Init();
    SoundManager::Instance().Init();
    LoadingController::Instance().Init();
    UILogicCtrl::Instance().Init();
    ShowProxy::Instance().Init();
    DebugConsoleManager::Instance().Init();
    SDKManager::InitAdSDK();
    // Listens for the start of data loading, when it fetches the video ending frames that are missing.
    EndingFrameHelper::Instance().Init();
    NotificationManager::Instance().Init();
    CheckToShowPopWindowCtrl::Instance();
    UIConfigHelper::Install();
    ChangeToNextStateNextFrame();
}

void Procedure_RequestGroupId::OnEnter() {
    ProcedureBase::OnEnter();
    m_Routines.StartRoutine(GroupRoutine(this));
}

// A stored id of -1 means that none has been assigned. With any other value the request and the
// wait are skipped, and the step moves on directly.
engine::Routine Procedure_RequestGroupId::GroupRoutine(Procedure_RequestGroupId* self) {
    if (GlobalData::UserGroupId() == -1) {
        // Raised before the request is made: if the answer came during the call itself, raising it
        // afterwards would undo the callback's reset and the wait below would never end.
        self->WaitResponse_GroupId = true;
        ServerConfigHelper::RequestGroupId(engine::Delegate<void(NetLoadResponseType, int)>::Bind(
            self->m_Alive, [self](NetLoadResponseType type, int id) {
                constexpr int kGroups = 100;
                if (type != NetLoadResponseType::Success) {
                    const int drawn = engine::SharedRandom().Range(0, kGroups);
                    GlobalData::SetUserGroupId(drawn);
                    GlobalData::SetUserGroupIdSource("local");
                    // Ids from 0 to 99 are accepted from the server. An answer of 42 is kept with
                    // the source "server", while 100 or -1 is replaced by a local draw, just as
                    // when no answer arrives.
                    engine::Log::Warning("没有收到服务器GroupId, 由本地随机生成: {}", drawn);
                } else if (id >= 0 && id < kGroups) {
                    GlobalData::SetUserGroupId(id);
                    GlobalData::SetUserGroupIdSource("server");
                    engine::Log::Warning("收到服务器GroupId: {}", id);
                } else {
                    GlobalData::SetUserGroupId(engine::SharedRandom().Range(0, kGroups));
                    GlobalData::SetUserGroupIdSource("local");
                    engine::Log::Error("收到服务器GroupId, 但是值无效: {}", id);
                }
                // Saved before the flag drops, so the boot does not move on ahead of the save.
                GamePrefs::Save();
                self->WaitResponse_GroupId = false;
            }));
        co_await engine::Until([self] { return !self->WaitResponse_GroupId; });
    }
    self->ChangeToNextState();
}

// An existing Paint scene is left as it is, so entering again makes no second one; only the window
// camera's clear flag is reset again.
void Procedure_AddScene::OnEnter() {
    ProcedureBase::OnEnter();
    // The paint scene: its camera over the picture and the paint controller with its companions.
    if (!engine::SceneManager::GetSceneByName("Paint")) {
        // Paint is the active scene only while its template is instantiated. The earlier scene is
        // put back afterwards, also when the instantiation fails.
        engine::Scene* previous = engine::SceneManager::GetActiveScene();
        engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Paint"));
        engine::Scene* paint = engine::SceneManager::GetActiveScene();
        if (!engine::Templates::Instantiate("Paint/Paint")) engine::Log::Error("The paint scene could not be made");
        engine::SceneManager::SetActiveScene(previous);
        // From now on the paint scene's camera clears the screen and is the main camera that screens convert
        // positions through; the start scene's one would otherwise answer for it.
        for (engine::Camera* camera : engine::Camera::allCameras())
            if (camera->gameObject().scene() != paint && camera->name() == "Main Camera")
                camera->gameObject().SetActive(false);
    }
    // The windows draw over the paint scene.
    if (UIManager* windows = UIManager::InstanceNotAutoCreate())
        if (UICamera* camera = windows->uiCamera()) camera->ResetClearFlag();
    ChangeToNextStateNextFrame();
}

namespace {

// The values also index kNames in PassRoutine, so a new or moved pass needs its label at the same
// position there.
enum class Pass { Load, Decode, Parse };

// One body serves the three data steps. The machine is passed in separately because it is a
// protected member of ProcedureBase, which a free function cannot reach.
engine::Routine PassRoutine(ProcedureBase* self, StateMachine* machine, Pass pass) {
    // A steady clock keeps the measured time right when the device's clock is changed during
    // loading. For the Load pass the time includes the handlers of LoadData_Start.
    const auto started = std::chrono::steady_clock::now();
    DataManager& data = DataManager::Instance();
    switch (pass) {
    case Pass::Load:
        // Sent before any proxy loads, so that its listeners, among them MainListener and
        // EndingFrameHelper, are told first.
        GameEventManager::DispatchEvent(GameEventType::LoadData_Start);
        co_await data.LoadData();
        break;
    case Pass::Decode:
        co_await data.DecodeData();
        break;
    case Pass::Parse:
        co_await data.ParseData();
        break;
    }
    constexpr std::string_view kNames[] = {"Loading Proxy Cost Time", "Decode Proxy Cost Time",
                                           "Parse Proxy Cost Time"};
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    GameRunReport::Instance().Add(std::string(kNames[static_cast<int>(pass)]), fmt::format("{} ms", spent));
    // Sent after the last time has been recorded and before the next step is requested, so the
    // listeners hear of it while the parse step is still current.
    if (pass == Pass::Parse) GameEventManager::DispatchEvent(GameEventType::LoadData_Finished);
    StateMachine::TryChangeNextState(*self, machine);
}

} // namespace

void Procedure_LoadingProxy::OnEnter() {
    ProcedureBase::OnEnter();
    m_Routines.StartRoutine(PassRoutine(this, machine, Pass::Load));
}

void Procedure_DecodeProxy::OnEnter() {
    ProcedureBase::OnEnter();
    m_Routines.StartRoutine(PassRoutine(this, machine, Pass::Decode));
}

void Procedure_ParseProxy::OnEnter() {
    ProcedureBase::OnEnter();
    m_Routines.StartRoutine(PassRoutine(this, machine, Pass::Parse));
}

void Procedure_ShowHomePage::OnEnter() {
    ProcedureBase::OnEnter();
    // The three data passes have added their times by now, so the report can include them.
    GameRunReport::Instance().Report();
    UIManager::Instance().ShowWindow<GameMainWindow>();
}

} // namespace pv
