/*
 * Turns game events into window changes, shown progress and statistics for the picture being
 * opened, painted or left. OnInit binds the handlers; a start event resets the progress and both
 * timers, the processing phases switch them on and off, and OnPaintInitFinish opens the paint view
 * before the loading window is told to close. The loading window is left through ExitLoadWindow,
 * be it on success, failure or the back button, and BackToMain ends the way home. The handlers
 * share the entry data, the cached finish payload and the processing flag, so they rely on start,
 * processing and finish coming in that order.
 */
#include "game/paintview/view/LoadingController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/finish/Panel_PaintFinish.h"
#include "game/paintview/start/GameStartController.h"
#include "game/paintview/view/IHomeScreens.h"
#include "game/paintview/view/Panel_Loading.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/popups/Panel_CommonErrorView.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace pv {

namespace {

/// Milliseconds, a half going to the even neighbour.
int Milliseconds(float seconds) {
    // 0.0625 s is 62.5 ms and gives 62, while 0.1875 s is 187.5 ms and gives 188.
    return static_cast<int>(std::nearbyint(static_cast<double>(seconds) * 1000.0));
}

// The message says that in this state Back on the loading page should not be allowed.
void LogRefusedBack(GameStartLoadStateManager::LoadState state) {
    engine::Log::Warning("loadState = {}, 此时不应该允许在Loading页面点击返回!", static_cast<int>(state));
}

} // namespace

bool LoadingController::CheckIsStateCanExit(GameStartLoadStateManager::LoadState state, bool processingStarted) {
    using State = GameStartLoadStateManager::LoadState;
    // Once the picture is being processed the paint view is on its way; leaving now would open it over home.
    if (processingStarted || state == State::ProcessingImageData) return false;
    // The three states that only read from the device refuse. Network states fall to the default
    // and may leave, and so does the combined image and scene state, about which OnClickBack still
    // asks the loader.
    switch (state) {
    case State::StartLoadingImageData:
    case State::LoadingImageDataFromLocal:
    case State::LoadingAPSceneAssetbundleFromLocal:
        LogRefusedBack(state);
        return false;
    default:
        return true;
    }
}

void LoadingController::OnInit() {
    // Turns a member function into an event handler tied to m_Alive, so that a late event does not
    // reach a controller that is gone.
    auto bound = [this](void (LoadingController::*method)(const std::any&)) {
        return EventHandler::Bind(m_Alive, [this, method](const std::any& payload) { (this->*method)(payload); });
    };
    AppEventManager::RegistEvent(AppEventType::Tick_Update_, bound(&LoadingController::OnUpdate));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_StartGame_, bound(&LoadingController::OnPaintStartGame));
    GameEventManager::RegistEvent(GameEventType::Paint_InitProcess_, bound(&LoadingController::OnPaintInitProcess));
    GameEventManager::RegistEvent(GameEventType::Paint_InitFinish_, bound(&LoadingController::OnPaintInitFinish));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_PaintView_Close_,
                                  bound(&LoadingController::OnPaintViewClose));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_PaintFinish_Close,
                                  bound(&LoadingController::OnPaintFinishClose));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_Loading_Back, bound(&LoadingController::OnClickBack));
    GameEventManager::RegistEvent(GameEventType::Paint_UI_Loading_Finished,
                                  bound(&LoadingController::OnFinishedCallBack));

    loadTimer.OnStart = [] { StatisticsHelper::LoadPic(LoadPicType::load_pic_resource, 0); };
    // Runs when processing begins and reports how long the loading before it took. Stopping
    // loadTimer keeps its seconds, so they can still be read here; only Reset clears them.
    serializeTimer.OnStart = engine::Delegate<void()>::Bind(m_Alive, [this] {
        StatisticsHelper::LoadPic(CGameSettings::loadFromNet ? LoadPicType::load_internet_resource_success
                                                             : LoadPicType::load_local_resource_success,
                                  Milliseconds(loadTimer.totalTime()));
    });
}

// A payload that is not a float counts as zero seconds. The timers tick before the early return,
// so they go on measuring while the shown progress waits at its target.
void LoadingController::OnUpdate(const std::any& args) {
    const float* delta = std::any_cast<float>(&args);
    const float seconds = delta ? *delta : 0;
    loadTimer.Tick(seconds);
    serializeTimer.Tick(seconds);
    if (!Run || curProcess >= targetProcess) return;
    // The cap makes the last step land exactly on the target: from 0.89 a frame of 0.03 s gives
    // 0.9, not 0.92. After that no event is sent until OnPaintInitFinish raises the target to 1.
    curProcess = std::min(targetProcess, curProcess + seconds);
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_DisplayShowProcess_,
                                    GameEventArgs::Paint_UI_DisplayShowProcess{curProcess});
}

void LoadingController::OnPaintStartGame(const std::any& args) {
    if (const auto* start = std::any_cast<GameEventArgs::Paint_UI_StartGame>(&args))
        enterGameCustomData = start->entryData;
    if (IHomeScreens* home = IHomeScreens::instance) home->HideHomeWindow();
    curProcess = 0;
    targetProcess = kLoadingHold;
    m_ProcessingStarted = false;
    // Reset(true) already switches the timer on, but only Start calls OnStart, which reports that
    // loading has begun. Run is not set here: the progress moves once the LoadImageData phase
    // arrives.
    loadTimer.Reset(true);
    serializeTimer.Reset(false);
    loadTimer.Start();
}

void LoadingController::OnPaintInitProcess(const std::any& args) {
    const auto* process = std::any_cast<GameEventArgs::Paint_InitProcess>(&args);
    if (!process) return;
    using Phase = GameEventArgs::Paint_InitProcess::ProcessPhase;
    switch (process->phase) {
    case Phase::LoadImageData:
        Run = true;
        break;
    // The error view is asked for first, then ExitLoadWindow brings the home window back and hides
    // the loading window.
    case Phase::LoadImageDataFailed:
        Panel_CommonErrorView::ShowView(Panel_CommonErrorView::ViewType::loadingImageDataFail);
        loadTimer.Stop();
        serializeTimer.Stop();
        ExitLoadWindow(ExitLoadingReason::LoadingFailed);
        break;
    case Phase::ProcessTexture:
        // From here CheckIsStateCanExit refuses the back button whatever the load state says,
        // until the next start event clears the flag.
        m_ProcessingStarted = true;
        loadTimer.Stop();
        serializeTimer.Start();
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_LoadingWindow_ChangeState_Process);
        break;
    case Phase::LoadBackupTextureAssets:
        engine::Log::Info("loading: backup textures");
        break;
    // Only the clocks stop here. The window is not touched; a player who pressed Back leaves
    // through the ExitLoadWindow call in OnClickBack.
    case Phase::Abort:
        loadTimer.Stop();
        serializeTimer.Stop();
        break;
    }
}

void LoadingController::OnPaintInitFinish(const std::any& args) {
    const auto* finish = std::any_cast<GameEventArgs::Paint_InitFinish>(&args);
    if (!finish) return;
    // The payload is copied because it has to outlast the event: the paint view gets this same
    // object, and OnFinishedCallBack takes its presence as the sign that a picture is ready.
    m_entryCache = std::make_shared<GameEventArgs::Paint_InitFinish>(*finish);
    targetProcess = 1;
    // The room count is written into the shared entry data, so other holders of that object see it
    // too. It is 0 when there is no paint controller or no current picture.
    if (enterGameCustomData) {
        const PaintController* paint = PaintController::InstanceNotAutoCreate();
        const auto picture = paint ? paint->GetCurrentPaintTextureData() : nullptr;
        enterGameCustomData->picRoomCount = picture ? static_cast<int>(picture->rooms.size()) : 0;
    }

    PaintViewData view;
    view.picName = CGameSettings::picName;
    view.picType = enterGameCustomData ? enterGameCustomData->GetPicViewType() : PicViewType::Gallery;
    view.finishData = m_entryCache;
    const UIWindowContextData context(std::string(), view);
    Panel_PaintView::ShowView(&context);

    // loadTimer is stopped here as well, for a picture that finishes without a ProcessTexture
    // phase. serializeTimer was then never started after its reset, and the reported time is 0.
    loadTimer.Stop();
    serializeTimer.Stop();
    StatisticsHelper::LoadPic(LoadPicType::parse_resource_success, Milliseconds(serializeTimer.totalTime()));
}

void LoadingController::OnFinishedCallBack(const std::any&) {
    if (!m_entryCache) {
        engine::Log::Error("LoadingController: OnFinishedCallBack, m_entryCache is null!");
        return;
    }
    ExitLoadWindow(ExitLoadingReason::LoadingFinish);
}

void LoadingController::ExitLoadWindow(ExitLoadingReason reason) {
    Run = false;
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    if (!manager) return;
    // On failure or Back the home window is shown before the loading window is hidden, so that
    // there is a screen to return to.
    if (reason != ExitLoadingReason::LoadingFinish) {
        if (IHomeScreens* home = IHomeScreens::instance) home->ShowHomeWindow();
        manager->HideWindow<Panel_Loading>(true);
        return;
    }
    // After a successful load the window is not hidden from here: it receives the clean-up action
    // through SetAutoClose and must still be shown for that.
    Panel_Loading* loading = manager->GetWindow<Panel_Loading>();
    if (!loading || !manager->IsWindowShown(loading)) {
        engine::Log::Error("Canot Find LoadingPanel");
        return;
    }
    // Once the loading window is gone, the thumbnails that it and the lists held are let go, this picture's too.
    loading->SetAutoClose(Action([] { DataCacheHelper::ClearPicCache_OnStartPaint(true); }));
}

void LoadingController::OnClickBack(const std::any&) {
    using State = GameStartLoadStateManager::LoadState;
    const std::string& picName = CGameSettings::picName;
    const auto state = GameStartLoadStateManager::Instance().GetState(picName);
    bool allowed = CheckIsStateCanExit(state, m_ProcessingStarted);
    // An animated picture read from the device alone is nearly there; one part from the network is given up.
    const auto loader = GameStartController::Instance().GetLoader(picName);
    // Without a loader the combined state counts as free to leave, and nothing is aborted further
    // down.
    if (allowed && state == State::LoadingImageData_And_APSceneAssetbundle && loader &&
        !loader->CanAbortImageDataAndAPSceneBundleLoading()) {
        LogRefusedBack(state);
        allowed = false;
    }
    if (!allowed) {
        engine::Log::Error("Player click Exit button, but state is not allow to exit!");
        return;
    }
    // What is still downloading is stopped, so that the picture cannot open over the home window later.
    if (state == State::LoadingImageDataFromNet) DataManager::Instance().AbortImageDataLoading(picName, true);
    if (state == State::LoadingAPSceneAssetbundleFromNet)
        DataManager::Instance().AbortAPSceneAssetbundleLoading(picName, true);
    if (state == State::LoadingImageData_And_APSceneAssetbundle && loader)
        loader->AbortImageDataAndAPSceneBundleLoading();
    ExitLoadWindow(ExitLoadingReason::ClickBack);
}

void LoadingController::OnPaintViewClose(const std::any& args) {
    const auto* close = std::any_cast<GameEventArgs::Paint_UI_PaintView_Close>(&args);
    if (!close) return;
    using Reason = PaintViewExitArgs::ExitReason;
    // Other reasons are ignored altogether: no exit event, no window change and no statistics.
    if (close->reason != Reason::ClickBack && close->reason != Reason::ClickNext &&
        close->reason != Reason::PaintFinish)
        return;
    PaintViewExitArgs exit;
    exit.exitReason = close->reason;
    // Listeners hear of the exit while the paint view has not yet been hidden by this handler.
    UIBridge::Raise(UIBridge::onBeforePaintViewExit, exit);

    const std::string& picName = CGameSettings::picName;
    const FunnelEnterData funnel = enterGameCustomData ? enterGameCustomData->ToFunnel() : FunnelEnterData{};
    // Points into the local copy above, so it is valid only within this call; null tells the
    // funnel that there is no entry data.
    const FunnelEnterData* entry = enterGameCustomData ? &funnel : nullptr;
    const auto record = DataHelper::GetMyPic(picName);
    // A picture with a saved record is reported as unfinished with its progress; one without a
    // record as quit, with progress 0.
    if (close->reason == Reason::ClickBack) {
        Panel_PaintView::HideView();
        if (IHomeScreens* home = IHomeScreens::instance) home->ShowHomeWindow();
        BackToMain(close->picName, false);
        if (record)
            StatisticsHelper::ImageFunnel::CheckSendImageFunnle(StatisticsImageOperateType::unfinish, picName, entry,
                                                                record->paintProgress);
        else
            StatisticsHelper::ImageFunnel::CheckSendImageFunnle(StatisticsImageOperateType::quit, picName, entry, 0);
        return;
    }
    // The finish window holds the paint view on screen under itself.
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->ShowWindow<Panel_PaintFinish>();
    Panel_PaintView::HideView();
    // Without a positive paint time both the time and the hint count are reported as 0, even if
    // hints were recorded.
    const bool timed = record && record->totalPaintTime > 0;
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle_Finish(
        picName, entry, timed ? static_cast<float>(std::nearbyint(record->totalPaintTime)) : 0,
        timed ? record->totalUsedHintCount : 0);
}

void LoadingController::OnPaintFinishClose(const std::any&) {
    // Without a window manager both window steps are skipped, but BackToMain still runs.
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) {
        manager->HideWindow<Panel_PaintFinish>(true);
        if (IHomeScreens* home = IHomeScreens::instance) home->ShowHomeWindow();
    }
    BackToMain(CGameSettings::picName, true);
}

void LoadingController::BackToMain(const std::string& picName, bool isPaintFinish) {
    IHomeScreens* home = IHomeScreens::instance;
    if (!home) return;
    // The interstitial is asked for before the rating pop-up; without home screens neither is.
    home->ShowInterstitialAdOnExit(picName, isPaintFinish);
    // Only a finished picture may ask for a rating.
    if (isPaintFinish) home->CheckToShowCommentWindow();
}

} // namespace pv
