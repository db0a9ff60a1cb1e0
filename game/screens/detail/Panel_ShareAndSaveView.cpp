/*
 * Turns a finished picture into a shared or saved image or video, from the player's choice to the
 * result notice. The window moves between three panels: choice, video making and save result. For
 * a video it hands over to VideoCreateComp, which preprocesses the playback, records its frames,
 * encodes them and reports back once through a callback. Save results come in as game events, not
 * as return values. Both classes hold a request token, renewed when work starts and dropped when
 * it ends, so that late callbacks are ignored; the step a callback may continue from is also
 * checked against creatStatus or viewData.
 */
#include "game/screens/detail/Panel_ShareAndSaveView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/paintview/export/SaveFinishComp.h"
#include "game/paintview/export/ShareManager.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/detail/Panel_PaintDetail.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/screens/tap/UILogicCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageFunnel.h"
#include "game/services/analytics/StatisticsLiquidity.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, VideoCreateComp);
ENGINE_REGISTER_CLASS(engine::Component, Panel_ShareAndSaveView);

namespace {

// Without a value, shown leaves the button's visibility as it is and only interactable changes. An
// unset button is skipped.
void SetButton(const engine::Handle<engine::ui::Button>& button, std::optional<bool> shown, bool enabled) {
    engine::ui::Button* found = button.Get();
    if (!found) return;
    if (shown) found->gameObject().SetActive(*shown);
    found->interactable = enabled;
}

} // namespace

// --- making the video ---

void VideoCreateComp::Describe(engine::Fields& fields) {
    fields("canvasGroup", canvasGroup)("loadProgressAni", loadProgressAni)("closeBtn", closeBtn);
}

void VideoCreateComp::OnInit() {
    if (engine::ui::Button* button = closeBtn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &VideoCreateComp::OnCloseClick));
}

// An existing video is reported at once, inside this call, and the panel is never shown. Otherwise
// the work starts from OnAfterShow, so the fields set here must be in place before Show. An empty
// name ends the call without onFinish being run.
void VideoCreateComp::TryToCreatVideo(const std::string& name, bool withWatermark, PaintPlaybackType type,
                                      std::function<void(bool)> onFinish) {
    if (name.empty()) return;
    if (ShareManager::Instance().IsVideoExist(name, withWatermark)) {
        if (onFinish) onFinish(true);
        return;
    }
    // Renewed before Show because StartRecord takes the current ticket and ties its callbacks to
    // it.
    m_Requests.Renew();
    picName = name;
    watermark = withWatermark;
    playbackType = type;
    onCreatFinishHandle = std::move(onFinish);
    Show(true);
}

// Puts the ring and the stall check back to zero, since the same component serves one video after
// another. The none status also brings back a close button that an earlier run hid or disabled.
void VideoCreateComp::OnBeforeShow() {
    BaseUIComponent::OnBeforeShow();
    SetStatus(VideoCreatStatus::none);
    m_currentProgress = m_tragetProgress = 0;
    m_progressStart = false;
    onReach100percent = nullptr;
    lastChangeTime = engine::Time::time();
    lastChangeTiemValue = 0;
    RefreshRing();
}

void VideoCreateComp::OnAfterShow() {
    BaseUIComponent::OnAfterShow();
    // The window fades this group to 0 after a saved video, so each showing has to make it opaque
    // again.
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->alpha = 1;
    if (m_activeChangeHandle) m_activeChangeHandle(true);
    StartRecord();
}

void VideoCreateComp::OnBeforeHide() {
    BaseUIComponent::OnBeforeHide();
    if (m_activeChangeHandle) m_activeChangeHandle(false);
}

// Ends the request silently: the callback is cleared, not called, so hiding the panel tells the
// requester nothing.
void VideoCreateComp::OnAfterHide() {
    BaseUIComponent::OnAfterHide();
    // A result that arrives after the panel has gone is no one's.
    m_Requests.Drop();
    onCreatFinishHandle = nullptr;
    onReach100percent = nullptr;
}

// Runs the first two steps, preprocessing and recording; OnFramesDone takes over for the encoding.
// The ring does not move during preprocessing, because m_progressStart is first set by a progress
// report.
void VideoCreateComp::StartRecord() {
    SetStatus(VideoCreatStatus::preprogress);
    PaintPlaybackHelper::BreakAndResetPlayback();
    const engine::RequestToken::Ticket request = m_Requests.Current();
    const std::string name = picName;
    PaintPlaybackHelper::Preprocess(name, playbackType, [this, request, name](bool success) {
        // The ticket is tested first, so that no member is read for a request that has ended. The
        // status test then drops a result that comes after the player closed the panel in this
        // step.
        if (!request || creatStatus != VideoCreatStatus::preprogress) return;
        if (!success) {
            // The requester hears of it when the player closes the panel.
            SetStatus(VideoCreatStatus::createFail);
            return;
        }
        if (m_OnRecordPlayBackPreprocessSuccess) m_OnRecordPlayBackPreprocessSuccess();
        SetStatus(VideoCreatStatus::renderFrames);
        auto context = std::make_shared<PaintPlaybackRecordContextData>();
        context->InitDefaultParams(name);
        context->useWaterMark = watermark;
        context->onFrame =
            engine::Delegate<void(float)>::Bind(request, [this](float value) { OnFrameProgress(value); });
        context->onAllFinish =
            engine::Delegate<void(int)>::Bind(request, [this](int totalFrames) { OnFramesDone(totalFrames); });
        PaintPlaybackHelper::PlayAndRecord(name, context);
    });
}

void VideoCreateComp::OnFrameProgress(float value) {
    m_progressStart = true;
    // Recording fills the ring from 0 to kRecordShare and encoding fills the rest: a value of 0.5
    // here aims at half of kRecordShare.
    SetTarget(kRecordShare * std::clamp(value, 0.0f, 1.0f));
}

// Starts the encoding under the same request as the recording. A report that comes in any other
// status, for instance after the player has cancelled, is ignored.
void VideoCreateComp::OnFramesDone(int totalFrames) {
    if (creatStatus != VideoCreatStatus::renderFrames && creatStatus != VideoCreatStatus::timeOut_CreatVideo) return;
    if (totalFrames <= 0) {
        // The frames do not make a whole video (a frame could not be written): there is nothing to encode.
        OnEncodeResult(false);
        return;
    }
    SetStatus(VideoCreatStatus::creatVideo);
    const engine::RequestToken::Ticket request = m_Requests.Current();
    ShareManager::Instance().CreateVideo(
        picName, watermark,
        engine::Delegate<void(float)>::Bind(request, [this](float value) { OnEncodeProgress(value); }),
        engine::Delegate<void(bool)>::Bind(request, [this](bool success) { OnEncodeResult(success); }));
}

void VideoCreateComp::OnEncodeProgress(float value) {
    m_progressStart = true;
    // A value of 0.5 aims halfway between kRecordShare and 100. A negative value puts the target
    // back to the start of the encoding share instead of being clamped.
    SetTarget(value < 0 ? kRecordShare : kRecordShare + (100 - kRecordShare) * std::clamp(value, 0.0f, 1.0f));
}

// The first result settles the request; one that comes after finish or createFail is ignored. A
// result after timeOut_CreatVideo still counts, so a slow encoder can succeed as long as the
// player has not closed the panel. Failure is told at once, success only when the ring is full.
void VideoCreateComp::OnEncodeResult(bool success) {
    if (creatStatus == VideoCreatStatus::finish || creatStatus == VideoCreatStatus::createFail) return;
    if (m_tragetProgress < 100) m_tragetProgress = 100;
    if (!success) {
        SetStatus(VideoCreatStatus::createFail);
        Panel_CommonTipView::ShowView(DataHelper::GetLocalizationText("create video failed"), 2);
        Tell(false);
        return;
    }
    SetStatus(VideoCreatStatus::finish);
    const engine::RequestToken::Ticket request = m_Requests.Current();
    // Both the wait for the full ring and the delay after it are bound to this request, so closing
    // or hiding the panel in either stretch stops Tell(true).
    onReach100percent = engine::Delegate<void()>::Bind(request, [this, request] {
        CoroutineController::DelayDoAction(kFinishDelay,
                                           CoroutineController::Action::Bind(request, [this] { Tell(true); }));
    });
    // The ring runs on to 100 % and the requester hears of it there, also when no progress was ever reported or the
    // ring already stood at 100 % before the result came.
    m_progressStart = true;
    // Update clears m_progressStart when it reaches 100 and would call the handler only on a later
    // frame, so a full ring is settled here. Taking the handler out first keeps it from running
    // twice.
    if (m_currentProgress >= 100) {
        auto reached = std::exchange(onReach100percent, nullptr);
        m_progressStart = false;
        reached();
    }
}

void VideoCreateComp::Tell(bool result) {
    // Emptied before the call, so the requester hears one result per request. The local copy also
    // keeps the function alive while it runs, as the requester may hide this panel and OnAfterHide
    // clears the member.
    auto handle = std::exchange(onCreatFinishHandle, nullptr);
    if (handle) handle(result);
}

void VideoCreateComp::SetTarget(float target) {
    m_tragetProgress = target;
}

// Moves the ring towards its target at a steady speed, whatever the jumps in the reported
// progress, and watches for an encoder that has stopped reporting.
void VideoCreateComp::Update() {
    if (!m_progressStart) return;
    const float now = engine::Time::time();
    if (m_currentProgress < m_tragetProgress) {
        m_currentProgress += engine::Time::deltaTime() * kProgressSpeed;
        lastChangeTime = now;
    }
    // Takes back an overshoot once the whole part has reached the target: 41.1 with a target of 41
    // becomes 41. With a target of 41.5, 41.7 stays, as 41 is below it, and waits for the target
    // to rise. It also pulls the ring back when the target is lowered.
    if (std::trunc(m_currentProgress) >= m_tragetProgress) m_currentProgress = m_tragetProgress;
    if (m_currentProgress >= 100) {
        m_currentProgress = 100;
        m_progressStart = false;
        if (auto reached = std::exchange(onReach100percent, nullptr)) reached();
    }
    RefreshRing();
    // Checks once per kNotResponseTime while the ring stands still. If it stops at 60 and the last
    // noted value was 40, the first check only notes 60; the second finds 60 again and declares
    // the timeout. Only the encoding step can time out.
    if (now - lastChangeTime >= kNotResponseTime) {
        lastChangeTime = now;
        if (m_currentProgress == lastChangeTiemValue && creatStatus == VideoCreatStatus::creatVideo)
            SetStatus(VideoCreatStatus::timeOut_CreatVideo);
        lastChangeTiemValue = m_currentProgress;
    }
}

void VideoCreateComp::RefreshRing() {
    if (engine::ui::Image* ring = loadProgressAni.Get()) {
        // fillAmount takes a fraction, so a progress of 45 becomes 0.45.
        ring->fillAmount = m_currentProgress / 100;
        ring->SetVerticesDirty();
    }
}

// Sets the step and the close button that goes with it. Preprocessing and recording leave the
// button as the none status set it, shown and usable, so both can be cancelled.
void VideoCreateComp::SetStatus(VideoCreatStatus status) {
    creatStatus = status;
    switch (status) {
    case VideoCreatStatus::none:
    case VideoCreatStatus::createFail:
    case VideoCreatStatus::timeOut_CreatVideo:
        SetButton(closeBtn, true, true);
        break;
    case VideoCreatStatus::creatVideo:
        // Encoding cannot be cancelled: the button goes away until the step fails or times out.
        SetButton(closeBtn, false, false);
        break;
    case VideoCreatStatus::finish:
        // Only disabled: a button hidden during encoding stays hidden, and one just pressed to
        // cancel stays in view but takes no second press.
        SetButton(closeBtn, std::nullopt, false);
        break;
    case VideoCreatStatus::preprogress:
    case VideoCreatStatus::renderFrames:
        break;
    }
}

// Cancels according to the step reached, then reports failure to the requester. During encoding it
// does nothing, which backs up the hidden button.
void VideoCreateComp::OnCloseClick() {
    switch (creatStatus) {
    case VideoCreatStatus::creatVideo:
        return;
    case VideoCreatStatus::preprogress:
        PaintPlaybackHelper::BreakAndResetPlayback();
        SetStatus(VideoCreatStatus::finish);
        break;
    case VideoCreatStatus::renderFrames:
        // The status changes before the recording is stopped, so a frames-done report raised by
        // the stop fails the check in OnFramesDone and starts no encoding.
        SetStatus(VideoCreatStatus::finish);
        PaintPlaybackHelper::StopRecord();
        PaintPlaybackHelper::PlayToEnd();
        break;
    case VideoCreatStatus::timeOut_CreatVideo:
        PaintPlaybackHelper::StopRecord();
        SetStatus(VideoCreatStatus::createFail);
        break;
    case VideoCreatStatus::none:
    case VideoCreatStatus::createFail:
    case VideoCreatStatus::finish:
        SetStatus(VideoCreatStatus::createFail);
        break;
    }
    // Whatever the encoder still says belongs to no one now.
    m_Requests.Drop();
    onReach100percent = nullptr;
    // After a failed preprocessing this is the first word the requester gets. After a failed
    // encoding the callback has already been used, and Tell does nothing.
    Tell(false);
}

// --- the window ---

void Panel_ShareAndSaveView::ShowView(const std::string& picName, bool watermark,
                                      ShareAndSaveViewData::ActionType actionType, PaintPlaybackType paintPlayback,
                                      engine::Handle<engine::Transform> picPanelTransfrom,
                                      engine::Delegate<void(const ShareAndSaveActionData&)> onViewTrigerAction,
                                      std::shared_ptr<HVAEnterGameCustomData> customData) {
    // Without a name there is nothing to share or save, so no window opens.
    if (picName.empty()) return;
    auto data = std::make_shared<ShareAndSaveViewData>();
    data->picName = picName;
    data->watermark = watermark;
    data->actionType = actionType;
    data->paintPlayback = paintPlayback;
    data->picPanelTransfrom = std::move(picPanelTransfrom);
    data->viewTrigerAction = std::move(onViewTrigerAction);
    data->customData = std::move(customData);
    ShowView(std::move(data));
}

// The data travels in the window context under kViewDataKey, and OnBeforeShow picks it up there.
void Panel_ShareAndSaveView::ShowView(std::shared_ptr<ShareAndSaveViewData> data) {
    if (!data) return;
    UIWindowContextData context;
    context.Add(kViewDataKey, std::move(data));
    UIManager::Instance().ShowWindow<Panel_ShareAndSaveView>(&context);
}

void Panel_ShareAndSaveView::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("tip", tip)("btn_close", btn_close)("btn_video", btn_video)("btn_picture", btn_picture)(
        "choicePanel", choicePanel)("createPanel", createPanel)("saveFinishPanel", saveFinishPanel)(
        "videoCreateComp", videoCreateComp)("saveFinishComp", saveFinishComp);
}

void Panel_ShareAndSaveView::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void Panel_ShareAndSaveView::OnInitEnd() {
    const auto bind = [this](const engine::Handle<engine::ui::Button>& button,
                             void (Panel_ShareAndSaveView::*method)()) {
        if (engine::ui::Button* found = button.Get()) found->onClick.Add(engine::Delegate<void()>(this, method));
    };
    bind(btn_close, &Panel_ShareAndSaveView::OnCloseBtnClick);
    bind(btn_video, &Panel_ShareAndSaveView::OnVideoClick);
    bind(btn_picture, &Panel_ShareAndSaveView::OnPictureClick);
    if (VideoCreateComp* maker = videoCreateComp.Get()) {
        maker->Init();
        // These two delegates are how the maker reaches the window: one switches the panels when
        // it appears, the other passes the end of preprocessing on to the opener.
        maker->m_activeChangeHandle = engine::Delegate<void(bool)>(this, &Panel_ShareAndSaveView::OnCreateVideo_UIShow);
        maker->m_OnRecordPlayBackPreprocessSuccess =
            engine::Delegate<void()>(this, &Panel_ShareAndSaveView::OnCreateVideo_PreprocessSuccess);
        maker->gameObject().SetActive(false);
    }
}

// viewData has to be set before SetUIStatus, because the title depends on whether the window
// shares or saves.
void Panel_ShareAndSaveView::OnBeforeShow(const UIWindowContextData* showData) {
    m_Shows.Renew();
    // Cleared first, so that a showing without data cannot act on the picture of an earlier one.
    viewData.reset();
    if (showData && showData->ContainsKey(kViewDataKey)) {
        const std::any value = (*showData)[kViewDataKey];
        // any_cast matches the exact type: the value must have been stored as this very
        // shared_ptr, otherwise viewData stays null.
        if (const auto* held = std::any_cast<std::shared_ptr<ShareAndSaveViewData>>(&value)) viewData = *held;
    }
    if (!viewData) engine::Log::Error("Panel_ShareAndSaveView.OnBeforeShow(), viewData is null");
    SetUIStatus(SaveAndShareViewType::choice);
}

void Panel_ShareAndSaveView::OnAfterShow(const UIWindowContextData*) {
    // With no picture to work on, the window closes again without animation and registers no
    // events.
    if (!viewData) {
        Hide(false);
        return;
    }
    // Both results go to one handler that is told which kind it was. The binding to m_Shows skips
    // events meant for an earlier showing.
    GameEvetnCtrl::Instance().RegistEvent<Panel_ShareAndSaveView>(
        GameEventType::Share_Save_Photo_Result_,
        EventHandler::Bind(m_Shows, [this](const std::any& args) { OnSaveResult(true, args); }));
    GameEvetnCtrl::Instance().RegistEvent<Panel_ShareAndSaveView>(
        GameEventType::Share_Save_Video_Result_,
        EventHandler::Bind(m_Shows, [this](const std::any& args) { OnSaveResult(false, args); }));
}

void Panel_ShareAndSaveView::OnBeforeHide(const UIWindowContextData*) {
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_ShareAndSaveView>();
}

void Panel_ShareAndSaveView::OnAfterHide(const UIWindowContextData*) {
    // Dropped before the maker is hidden, so a video still in the making can no longer reach
    // OnVideoMade.
    m_Shows.Drop();
    viewData.reset();
    if (VideoCreateComp* maker = videoCreateComp.Get(); maker && maker->isShown()) maker->Hide(false);
}

// False also when there is no viewData, so an empty window is worded as a save.
bool Panel_ShareAndSaveView::IsSharing() const {
    return viewData && viewData->actionType == ShareAndSaveViewData::ActionType::share;
}

// Shows exactly one of the three panels and sets the title to match. isSavePicture and saveResult
// matter only for saveFinish.
void Panel_ShareAndSaveView::SetUIStatus(SaveAndShareViewType viewType, bool isSavePicture, bool saveResult) {
    m_ViewType = viewType;
    if (engine::Object* panel = choicePanel.Get()) panel->SetActive(viewType == SaveAndShareViewType::choice);
    if (engine::Object* panel = createPanel.Get()) panel->SetActive(viewType == SaveAndShareViewType::createvideo);
    if (engine::Object* panel = saveFinishPanel.Get()) panel->SetActive(viewType == SaveAndShareViewType::saveFinish);
    std::string key;
    switch (viewType) {
    case SaveAndShareViewType::choice:
        key = IsSharing() ? "Share" : "Save";
        break;
    case SaveAndShareViewType::createvideo:
        key = IsSharing() ? "Sharing..." : "Saving...";
        break;
    case SaveAndShareViewType::saveFinish:
        // Failure is tested first, so a failed picture and a failed video share one text.
        key = !saveResult ? "Save Failed" : isSavePicture ? "Picture Saved" : "Video Saved";
        break;
    }
    if (LocalizationAgent* label = tip.Get()) label->SetText(key);
    // Closing is offered only at the choice. The back key and the background mask follow the
    // button's visibility through OnCloseBtnClick, so they too are without effect while a video is
    // made or a result is shown.
    if (engine::ui::Button* close = btn_close.Get())
        close->gameObject().SetActive(viewType == SaveAndShareViewType::choice);
}

void Panel_ShareAndSaveView::OnCloseBtnClick() {
    engine::ui::Button* close = btn_close.Get();
    if (IsLock() || !close || !close->gameObject().activeInHierarchy()) return;
    Hide();
}

void Panel_ShareAndSaveView::OnAndroidBackDown() {
    OnCloseBtnClick();
}

void Panel_ShareAndSaveView::OnClickBgMask() {
    OnCloseBtnClick();
}

// Callers must have checked viewData, which is read here without a test.
void Panel_ShareAndSaveView::SendChoiceEvents() {
    const std::string& name = viewData->picName;
    const FunnelEnterData funnel = viewData->customData ? viewData->customData->ToFunnel() : FunnelEnterData{};
    // Without custom data the funnel gets a null pointer rather than the empty placeholder.
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle(IsSharing() ? StatisticsImageOperateType::share
                                                                    : StatisticsImageOperateType::save,
                                                        name, viewData->customData ? &funnel : nullptr, 1.0f);
    StatisticsHelper::Liquidity::CheckPictureAction(
        IsSharing() ? Action_LiquidityPicRecord::share : Action_LiquidityPicRecord::save, name);
}

void Panel_ShareAndSaveView::OnPictureClick() {
    if (IsLock() || !viewData) return;
    SendShareAndSave(Object_Dlg_ShareAndSave::picture, Status_Dlg_ShareAndSave::none);
    SendChoiceEvents();
    // A copy, because viewData is released when the window hides and the name must last through
    // the call.
    const std::string name = viewData->picName;
    if (IsSharing())
        UILogicCtrl::Instance().SharePicture(name);
    else
        UILogicCtrl::Instance().SavePicture(name);
}

void Panel_ShareAndSaveView::OnVideoClick() {
    if (IsLock() || !viewData) return;
    SendChoiceEvents();
    SendShareAndSave(Object_Dlg_ShareAndSave::video, Status_Dlg_ShareAndSave::none);
    VideoCreateComp* maker = videoCreateComp.Get();
    if (!maker) return;
    // The maker may answer later, after this window has been hidden or shown anew; the ticket lets
    // only the showing that asked receive the answer.
    const engine::RequestToken::Ticket show = m_Shows.Current();
    maker->TryToCreatVideo(viewData->picName, viewData->watermark, viewData->paintPlayback, [this, show](bool result) {
        if (show) OnVideoMade(result);
    });
}

// Reached from the maker's callback, or directly from the click when the video already exists. A
// failure or a share returns to the choice; a save leaves the panels alone and waits for
// OnSaveResult.
void Panel_ShareAndSaveView::OnVideoMade(bool result) {
    if (!viewData) return;
    SendShareAndSave(Object_Dlg_ShareAndSave::video, result ? Status_Dlg_ShareAndSave::video_generate_success
                                                            : Status_Dlg_ShareAndSave::video_generate_fail);
    VideoCreateComp* maker = videoCreateComp.Get();
    if (!result || IsSharing()) {
        // For an existing video the maker was never shown, and there is nothing to hide.
        if (maker && maker->gameObject().activeSelf()) maker->Hide(false);
        SetUIStatus(SaveAndShareViewType::choice);
    }
    if (!result) return;
    const std::string name = viewData->picName;
    if (IsSharing())
        UILogicCtrl::Instance().ShareVideo(name, viewData->watermark);
    else
        // The progress panel stays until the video's save result.
        UILogicCtrl::Instance().SaveVideo(name, viewData->watermark);
}

void Panel_ShareAndSaveView::OnCreateVideo_UIShow(bool shown) {
    // Hiding is ignored on purpose: OnVideoMade and OnSaveResult decide which panel comes next.
    if (shown) SetUIStatus(SaveAndShareViewType::createvideo);
}

void Panel_ShareAndSaveView::OnCreateVideo_PreprocessSuccess() {
    if (viewData && viewData->viewTrigerAction)
        viewData->viewTrigerAction({ShareAndSaveActionData::ActionType::onPreprocessSuccess});
}

// Shows the outcome of a save and closes the window when the result animation ends. A success that
// follows the progress panel gets a cross-fade; the other cases switch over directly.
void Panel_ShareAndSaveView::OnSaveResult(bool isPicture, const std::any& args) {
    if (!viewData) return;
    // An argument of another type gives a null pointer here and counts as a failed save.
    const auto* value = std::any_cast<SavePhotoResult>(&args);
    const bool success = value && *value == SavePhotoResult::Success;
    SendShareAndSave(isPicture ? Object_Dlg_ShareAndSave::picture : Object_Dlg_ShareAndSave::video,
                     success ? Status_Dlg_ShareAndSave::save_success : Status_Dlg_ShareAndSave::save_failed);
    // The close step runs after an animation, when the window may be gone or already hidden, so it
    // holds a handle and checks both.
    const engine::Handle<Panel_ShareAndSaveView> self(this);
    const auto close = [self] {
        if (self && self->IsShown()) self->Hide();
    };
    SaveFinishComp* result = saveFinishComp.Get();
    // Read before SetUIStatus overwrites m_ViewType. It is false for a video that already existed,
    // since its progress panel never appeared.
    const bool videoWasShown = m_ViewType == SaveAndShareViewType::createvideo;
    if (success && videoWasShown) {
        // The progress panel fades out under the result.
        SetUIStatus(SaveAndShareViewType::saveFinish, false, true);
        // SetUIStatus has just switched this panel off; it is needed on screen for the fade.
        if (engine::Object* panel = createPanel.Get()) panel->SetActive(true);
        if (result) result->ResetWithResult(true, false);
        VideoCreateComp* maker = videoCreateComp.Get();
        if (engine::ui::CanvasGroup* group = maker ? maker->canvasGroup.Get() : nullptr) {
            const engine::Handle<engine::ui::CanvasGroup> handle(group);
            // The getter and setter work through a handle, so the tween does no harm if the group
            // is destroyed midway. The alpha stays at 0 afterwards, until
            // VideoCreateComp::OnAfterShow resets it.
            auto& fade = engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 0.0f; },
                                                   [handle](const float& a) {
                                                       if (handle) handle->alpha = a;
                                                   },
                                                   0.0f, kVideoPanelFadeSeconds);
            fade.SetTarget(engine::Handle<engine::Tracked>(group));
        }
        const engine::Handle<SaveFinishComp> finish(result);
        // The result animation starts kResultAnimationAt after the fade begins, and its end closes
        // the window.
        CoroutineController::DelayDoAction(kResultAnimationAt, [finish, close] {
            if (finish) finish->PlayAni(true, close);
        });
        return;
    }
    // Also the path of a video that failed to save: the progress panel is switched off here
    // without a fade.
    SetUIStatus(SaveAndShareViewType::saveFinish, isPicture, success);
    // With no result panel there is no animation to wait for, so the window closes at once.
    if (!result) {
        close();
        return;
    }
    result->ResetWithResult(success, false);
    result->PlayAni(success, close);
}

void Panel_ShareAndSaveView::SendShareAndSave(Object_Dlg_ShareAndSave object, Status_Dlg_ShareAndSave status) const {
    if (!viewData || viewData->picName.empty()) return;
    StatisticsHelper::Send_Dlg_ShareAndSave(
        IsSharing() ? Action_Dlg_ShareAndSave::share : Action_Dlg_ShareAndSave::save,
        viewData->paintPlayback == PaintPlaybackType::OnPaintFinish ? Source_Dlg_ShareAndSave::page_finish
                                                                    : Source_Dlg_ShareAndSave::dlg_detail,
        object, status, viewData->picName);
}

} // namespace pv
