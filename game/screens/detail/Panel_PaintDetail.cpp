/*
 * Shows one picture in a popup, plays its time-lapse and offers to continue, restart, delete, save
 * or share it. ShowView passes the picture and its entry data through the window context;
 * OnBeforeShow takes them out, and OnAfterShow either starts the replay or first recovers a
 * missing picture. Asynchronous answers carry a ticket from m_Shows, so one that belongs to an
 * earlier showing is ignored. Exits go through HideView, which announces the reason in an event,
 * while the hide hooks stop the replay and let go of the picture. A second, small window shows a
 * timed notice driven by one tween sequence.
 */
#include "game/screens/detail/Panel_PaintDetail.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/InputSystemHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paintview/export/FrameAnimationPlayer.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/paintview/playback/PaintRecoverTools.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/common/DetailPicturePanel.h"
#include "game/screens/detail/Panel_ShareAndSaveView.h"
#include "game/screens/popups/Panel_CommonDownPopView.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/screens/tap/UILogicCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_PaintDetail);
ENGINE_REGISTER_CLASS(engine::Component, Panel_DeletedTipView);

namespace {

void SetActive(const engine::Handle<engine::ui::Button>& button, bool active) {
    if (engine::ui::Button* shown = button.Get()) shown->gameObject().SetActive(active);
}

// Returns null when the context or key is missing or the type differs. The any must hold exactly
// std::shared_ptr<T>: a pointer to a derived class does not match. The returned copy shares
// ownership, so it outlives the local any.
template <class T>
std::shared_ptr<T> ContextValue(const UIWindowContextData* data, std::string_view key) {
    if (!data || !data->ContainsKey(key)) return nullptr;
    const std::any value = (*data)[key];
    if (const auto* held = std::any_cast<std::shared_ptr<T>>(&value)) return *held;
    return nullptr;
}

} // namespace

// The stored pointer types must stay the ones OnBeforeShow asks ContextValue for. Null customData
// is allowed: the delete button is then hidden and SendDetailPage sends nothing.
void Panel_PaintDetail::ShowView(std::shared_ptr<IPicData> picData,
                                 std::shared_ptr<HVAEnterGameCustomData> customData) {
    UIWindowContextData data;
    data.Add(kPicDataKey, std::move(picData));
    data.Add(kCustomDataKey, std::move(customData));
    UIManager::Instance().ShowWindow<Panel_PaintDetail>(&data);
}

void Panel_PaintDetail::Describe(engine::Fields& fields) {
    PopupSheet::Describe(fields);
    fields("contentPanel", contentPanel)("rect_topPanel", rect_topPanel)("rect_picPanel", rect_picPanel)(
        "rect_bottomPanel", rect_bottomPanel)("picutreRt", picutreRt)("picturePanel", picturePanel)(
        "otherPanel", otherPanel)("canvasGroup_other", canvasGroup_other)("m_waterMarkPanel", m_waterMarkPanel)(
        "btn_playback", btn_playback)("btn_save", btn_save)("btn_share", btn_share)("btn_enter", btn_enter)(
        "btn_close", btn_close)("btn_replay", btn_replay)("btn_delete", btn_delete);
}

void Panel_PaintDetail::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void Panel_PaintDetail::OnInitEnd() {
    const auto bind = [this](const engine::Handle<engine::ui::Button>& button, void (Panel_PaintDetail::*method)()) {
        // Buttons missing from the layout are skipped, so a layout without one of them still
        // works.
        if (engine::ui::Button* found = button.Get()) found->onClick.Add(engine::Delegate<void()>(this, method));
    };
    bind(btn_close, &Panel_PaintDetail::OnCloseClick);
    bind(btn_enter, &Panel_PaintDetail::OnEnterClick);
    bind(btn_replay, &Panel_PaintDetail::OnRestartClick);
    bind(btn_delete, &Panel_PaintDetail::OnDeleteClick);
    bind(btn_save, &Panel_PaintDetail::OnSaveClick);
    bind(btn_share, &Panel_PaintDetail::OnShareClick);
    bind(btn_playback, &Panel_PaintDetail::OnPlaybackClick);
    if (DetailPicturePanel* picture = picturePanel.Get()) {
        picture->Init();
        picture->btnHandler = engine::Delegate<void()>(this, &Panel_PaintDetail::OnPicBtnClick);
    }
    if (WaterMarkPanel* badge = m_waterMarkPanel.Get())
        badge->Init(engine::Delegate<void()>(this, &Panel_PaintDetail::OnWaterMarkClick), true);
}

// Gives an empty name once OnAfterHide has let go of the picture, so read the name before hiding.
std::string Panel_PaintDetail::PicName() const {
    return m_picData ? m_picData->GetPicNameID() : std::string();
}

// --- showing ---

void Panel_PaintDetail::OnBeforeShow(const UIWindowContextData* showData) {
    // Comes first so that answers still on their way from an earlier showing no longer match
    // before the new picture is set.
    m_Shows.Renew();
    m_picData = ContextValue<IPicData>(showData, kPicDataKey);
    m_customData = ContextValue<HVAEnterGameCustomData>(showData, kCustomDataKey);
    // Without a context the picture and custom data are now null, while the flags and buttons keep
    // their previous state; OnAfterShow returns early in the same case.
    if (!showData) return;
    const std::string name = PicName();
    // These flags steer the rest of the showing: LoadPicture reads the first to choose the low
    // picture, so both are set before it runs.
    m_isNeedRecoverPic = DataHelper::IsPicShouldRecover(name);
    m_isFinish = DataHelper::IsPictureHasFinished(name);
    SetOtherPanelActive(false);
    LoadPicture();
    // An unfinished picture offers enter and a finished one offers save and share, so the two
    // groups are not shown together. Delete depends on where the window was opened from, not on
    // progress.
    SetActive(btn_enter, !m_isFinish);
    SetActive(btn_save, m_isFinish);
    SetActive(btn_share, m_isFinish);
    SetActive(btn_delete, m_customData && m_customData->GetPicViewType() == PicViewType::MyPaint);
    SendDetailPage(Action_Detail_Page::show);
}

void Panel_PaintDetail::OnAfterShow(const UIWindowContextData* showData) {
    if (!showData) return;
    // Registered for the time the window is up and removed in OnBeforeHide, so repeated showings
    // do not pile up handlers.
    GameEvetnCtrl::Instance().RegistEvent<Panel_PaintDetail>(
        GameEventType::Data_PicWatermarkRemoved_,
        EventHandler::Bind(m_Shows, [this](const std::any& args) { OnWatermarkRemoved(args); }));
    SetOtherPanelActive(true);
    SetWaterMark(false);
    SetActive(btn_playback, !m_isNeedRecoverPic);
    // The flag m_isNeedRecoverPic lets just one of these two calls act: the replay when the
    // picture is at hand, otherwise the recovery, which starts the replay itself once it succeeds.
    ReadyPlayback();
    CheckIsRecoverPicture();
}

void Panel_PaintDetail::LoadPicture() {
    DetailPicturePanel* picture = picturePanel.Get();
    if (!picture) return;
    // The load calls take no arguments, so the name and the wallpaper flag have to be set on the
    // panel before them.
    picture->m_picName = PicName();
    picture->isWallpaperPic = false;
    if (m_isNeedRecoverPic)
        picture->OnLoadLowPicture();
    else
        picture->OnLoadPicture();
}

void Panel_PaintDetail::SetWaterMark(bool animate) {
    WaterMarkPanel* badge = m_waterMarkPanel.Get();
    if (!badge) return;
    // The badge shows on a finished picture whose watermark has not been removed. The removal
    // state is read anew on each call, so calling this again after a removal is enough to hide it.
    if (m_isFinish && !DataHelper::IsPicRemoveWatermark(PicName()))
        badge->Show(animate);
    else
        badge->Hide(animate);
}

void Panel_PaintDetail::SetOtherPanelActive(bool active) {
    if (engine::Object* other = otherPanel.Get()) other->SetActive(active);
}

// --- the time-lapse ---

void Panel_PaintDetail::ReadyPlayback() {
    if (m_isNeedRecoverPic) return;
    SetOtherPanelActive(false);
    // The playback helper is reached through static calls, so what it was doing before is broken
    // off before it gets a new picture.
    PaintPlaybackHelper::BreakAndResetPlayback();
    m_isReplaying = true;
    const std::string name = PicName();
    const engine::RequestToken::Ticket show = m_Shows.Current();
    PaintPlaybackHelper::Preprocess(name, [this, show, name](bool success) {
        // The ticket is dropped in OnAfterHide, later than the start of hiding, so IsShown is
        // tested as well.
        if (!show || !IsShown()) return;
        if (!success) {
            m_isReplaying = false;
            SetOtherPanelActive(true);
            return;
        }
        DetailPicturePanel* picture = picturePanel.Get();
        if (picture) picture->ShowReplayPicture(PaintPlaybackHelper::GetPlaybackTexture());
        if (m_customData) {
            // The room count is known just after preprocessing; it is stored in the shared custom
            // data, so HideView and the share view pass it on. Missing playback data counts as 0
            // rooms.
            const auto data = PaintPlaybackHelper::GetPlaybackTxtureData();
            m_customData->picRoomCount = data ? static_cast<int>(data->rooms.size()) : 0;
        }
        engine::ui::RawImage* still = picture ? picture->img_highPic.Get() : nullptr;
        PaintPlaybackHelper::Play(name, [this, show] {
            if (!show) return;
            m_isReplaying = false;
            SetOtherPanelActive(true);
        });
        // Without a still picture there is nothing to fade, and the playback started above simply
        // runs on.
        if (!still) return;
        // The replay starts from the empty picture: it runs under the still picture while that fades, so the
        // player never looks at an empty frame.
        still->gameObject().SetActive(true);
        const engine::Handle<engine::ui::RawImage> image(still);
        // The tween reads and writes through a handle, since the image may go away during the
        // fade. The getter then answers 0, the target value, and the setter does nothing.
        auto& fade = engine::Tweens::To<float>([image] { return image ? image->color.a : 0.0f; },
                                               [image](const float& a) {
                                                   if (image) image->color.a = a;
                                               },
                                               0.0f, kHighPicFadeSeconds);
        fade.SetTarget(engine::Handle<engine::Tracked>(still));
        // The image is switched off before its alpha returns to 1, so it does not flash over the
        // replay and is opaque the next time it is switched on.
        fade.OnComplete([image] {
            if (!image) return;
            image->gameObject().SetActive(false);
            image->color.a = 1;
        });
        // Kept so that StopReplay can cut the fade short.
        m_HighPicFade = engine::Handle<engine::Tween>(&fade);
    });
}

// Stops the playback and, as asked, the fade of the still picture and the replay image. It does
// not touch otherPanel, so a caller that wants the controls back shows them itself. Hiding passes
// (true, false) and leaves the images as they are; sharing passes (true, true) and returns to the
// still picture.
void Panel_PaintDetail::StopReplay(bool stopHideFinishPicAni, bool showFinishPic) {
    PaintPlaybackHelper::BreakAndResetPlayback();
    m_isReplaying = false;
    DetailPicturePanel* picture = picturePanel.Get();
    if (stopHideFinishPicAni) {
        if (engine::Tween* fade = m_HighPicFade.Get()) fade->Kill();
        m_HighPicFade = {};
        // A fade cut off halfway would leave the picture half transparent, so full alpha is
        // restored by hand.
        if (picture && picture->img_highPic) picture->img_highPic->color.a = 1;
    }
    if (showFinishPic && picture) {
        picture->SetHighPictureActive(true);
        picture->SetReplayPictureActive(false);
    }
}

void Panel_PaintDetail::CheckIsRecoverPicture() {
    if (!m_isNeedRecoverPic) return;
    const engine::RequestToken::Ticket show = m_Shows.Current();
    PaintRecoverTools::Instance().RecoverPic(PicName(), PicAspectType::Normal, [this, show](bool success) {
        // A late answer is ignored when its showing has ended or the window is hidden or locked,
        // so it cannot start a second exit.
        if (!show || !IsShown() || IsLock()) return;
        if (!success) {
            Panel_CommonTipView::ShowView(DataHelper::GetLocalizationText("Failed to download the pictures"), 2);
            HideView(DetailViewExitReason::ClickExit, true);
            return;
        }
        // Clear the flag first: LoadPicture would otherwise load the low picture again and
        // ReadyPlayback would return at once.
        m_isNeedRecoverPic = false;
        SetActive(btn_playback, true);
        LoadPicture();
        ReadyPlayback();
    });
}

// --- hiding ---

void Panel_PaintDetail::HideView(DetailViewExitReason exitReason, bool ani) {
    // Hiding forgets the picture, so the exit is made from copies.
    GameEventArgs::DetailViewExitArgs exit;
    exit.exitReason = exitReason;
    // The copies share ownership, so listeners still get both objects after OnAfterHide has reset
    // the members.
    exit.picData = m_picData;
    exit.customData = m_customData;
    UIManager::Instance().HideWindow(this, ani, nullptr);
    // Sent after the hide call, so a listener that opens the next screen acts once this window has
    // been told to go.
    GameEventManager::DispatchEvent(GameEventType::UI_DetailViewExit_, exit);
}

void Panel_PaintDetail::OnBeforeHide(const UIWindowContextData*) {
    // Comes before the textures are released in OnAfterHide, so the playback and the fade are not
    // running on them by then.
    StopReplay(true, false);
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_PaintDetail>();
}

void Panel_PaintDetail::OnAfterHide(const UIWindowContextData*) {
    // Answers still on their way are cut off before the picture and custom data they would use are
    // reset.
    m_Shows.Drop();
    m_picData.reset();
    m_customData.reset();
    if (DetailPicturePanel* picture = picturePanel.Get()) picture->ReleaseTextures();
}

void Panel_PaintDetail::OnDestroyWindow() {
    // Covers a window destroyed without going through OnBeforeHide; after a normal hide there is
    // nothing left to remove.
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_PaintDetail>();
}

// --- buttons ---

void Panel_PaintDetail::OnAndroidBackDown() {
    OnCloseClick();
}

void Panel_PaintDetail::OnClickBgMask() {
    OnCloseClick();
}

void Panel_PaintDetail::OnCloseClick() {
    if (IsLock()) return;
    // The order matters here and in the other exits: the statistic reads the picture and custom
    // data that HideView lets go of.
    SendDetailPage(Action_Detail_Page::close);
    HideView(DetailViewExitReason::ClickExit, true);
}

void Panel_PaintDetail::OnEnterClick() {
    if (IsLock()) return;
    SendDetailPage(Action_Detail_Page::Continue);
    HideView(DetailViewExitReason::Color, false);
}

void Panel_PaintDetail::OnRestartClick() {
    if (IsLock()) return;
    const engine::RequestToken::Ticket show = m_Shows.Current();
    CommonDownPopViewData data;
    data.title = "Sure to Restart?";
    data.okBtnStr = "Restart";
    data.noBtnStr = "Cancel";
    data.action = CommonDownPopViewData::Answer([this, show](CommonDownPopViewData::ActionType answer) {
        // The question may be answered after this showing has ended, so the ticket is tested
        // before this window is used. Answers other than ok leave the window as it is.
        if (!show || answer != CommonDownPopViewData::ActionType::ok) return;
        SendDetailPage(Action_Detail_Page::restart);
        HideView(DetailViewExitReason::Restart, false);
    });
    Panel_CommonDownPopView::ShowView(data);
}

void Panel_PaintDetail::OnDeleteClick() {
    // The window's lock holds for delete as for every other button: a picture being shown or hidden is not deleted.
    if (IsLock()) return;
    const engine::RequestToken::Ticket show = m_Shows.Current();
    CommonDownPopViewData data;
    data.title = "Sure to Delete?";
    data.okBtnStr = "Delete";
    data.noBtnStr = "Cancel";
    // The answer is taken from onAfterHideAction, where restart uses action. By then the window
    // may have been hidden or locked, so its state is tested again and not just the ticket.
    data.onAfterHideAction = CommonDownPopViewData::Answer([this, show](CommonDownPopViewData::ActionType answer) {
        if (!show || !IsShown() || IsLock()) return;
        if (answer != CommonDownPopViewData::ActionType::ok) return;
        SendDetailPage(Action_Detail_Page::delete_);
        HideView(DetailViewExitReason::Delete, false);
    });
    Panel_CommonDownPopView::ShowView(data);
}

void Panel_PaintDetail::OnSaveClick() {
    if (IsLock()) return;
    SendDetailPage(Action_Detail_Page::save);
    ShowShareAndSaveView(static_cast<int>(ShareAndSaveViewData::ActionType::save));
}

void Panel_PaintDetail::OnShareClick() {
    if (IsLock()) return;
    SendDetailPage(Action_Detail_Page::share);
    ShowShareAndSaveView(static_cast<int>(ShareAndSaveViewData::ActionType::share));
}

// Takes a ShareAndSaveViewData::ActionType as an int and casts it back below. The replay is
// stopped first, since the share view reports back on a playback of its own that uses the same
// helper.
void Panel_PaintDetail::ShowShareAndSaveView(int actionType) {
    StopReplay(true, true);
    // The replay that was just stopped had hidden the controls, and StopReplay does not bring them
    // back.
    SetOtherPanelActive(true);
    const std::string name = PicName();
    Panel_ShareAndSaveView::ShowView(
        name, !DataHelper::IsPicRemoveWatermark(name), static_cast<ShareAndSaveViewData::ActionType>(actionType),
        PaintPlaybackType::Normal, {},
        engine::Delegate<void(const ShareAndSaveActionData&)>(this, &Panel_PaintDetail::OnShareAndSaveViewTrigerAction),
        m_customData);
}

void Panel_PaintDetail::OnShareAndSaveViewTrigerAction(const ShareAndSaveActionData& data) {
    using Type = ShareAndSaveActionData::ActionType;
    switch (data.type) {
    case Type::onPreprocessSuccess:
        // The video being recorded shows in place of the still picture.
        if (DetailPicturePanel* picture = picturePanel.Get()) {
            picture->ShowReplayPicture(PaintPlaybackHelper::GetPlaybackTexture());
            picture->SetHighPictureActive(false);
        }
        return;
    case Type::onPicTransfromSetOut:
        // Hides the controls through the group's alpha and leaves otherPanel active, so this does
        // not mix with the switching done by SetOtherPanelActive.
        if (engine::ui::CanvasGroup* group = canvasGroup_other.Get()) group->alpha = 0;
        return;
    case Type::onPicTransfromSetBack:
        if (engine::ui::CanvasGroup* group = canvasGroup_other.Get()) {
            const engine::Handle<engine::ui::CanvasGroup> handle(group);
            // Two fades writing the same alpha would fight, so the earlier one is ended first. The
            // new one starts from the present alpha, so a group at 0.4 goes on from 0.4 to 1.
            if (engine::Tween* running = m_OtherFade.Get()) running->Kill();
            auto& fade = engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 1.0f; },
                                                   [handle](const float& a) {
                                                       if (handle) handle->alpha = a;
                                                   },
                                                   1.0f, kOtherFadeBackSeconds);
            fade.SetTarget(engine::Handle<engine::Tracked>(group));
            m_OtherFade = engine::Handle<engine::Tween>(&fade);
        }
        return;
    }
}

void Panel_PaintDetail::OnPicBtnClick() {
    // While the picture waits for recovery no playback has been started, so there is nothing to
    // skip to the end of.
    if (IsLock() || m_isNeedRecoverPic) return;
    PaintPlaybackHelper::PlayToEnd();
}

void Panel_PaintDetail::OnPlaybackClick() {
    if (IsLock()) return;
    // Also works as a restart in mid-play, because ReadyPlayback breaks off the running playback
    // first.
    ReadyPlayback();
}

void Panel_PaintDetail::OnWaterMarkClick() {
    if (IsLock()) return;
    const std::string name = PicName();
    SendDetailPage(Action_Detail_Page::click_watermark);
    // The funnel is a local copy passed by address, so it has to stay in scope until the
    // statistics call returns. Without custom data a null pointer is passed, not an empty funnel.
    const FunnelEnterData funnel = m_customData ? m_customData->ToFunnel() : FunnelEnterData{};
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle(StatisticsImageOperateType::click_watermark, name,
                                                        m_customData ? &funnel : nullptr, 1.0f);
    // Nothing changes on screen here: the badge is updated when the removal event reaches
    // OnWatermarkRemoved.
    UILogicCtrl::Instance().RemoveWaterMark(name);
}

void Panel_PaintDetail::OnWatermarkRemoved(const std::any& args) {
    const auto* removed = std::any_cast<GameEventArgs::PicWatermarkRemovedArgs>(&args);
    // Arguments of another type and removals for other pictures are ignored. The event carries
    // just the name; SetWaterMark looks up the new state itself.
    if (!removed || removed->picNameID != PicName()) return;
    SetWaterMark(true);
}

// Reports an action with the picture's state and the place it was opened from. Progress is asked
// of DataHelper at the time of sending, not taken from m_isFinish. A gallery class of "cats" gives
// "library_cats"; a view type not listed is sent with an empty scene.
void Panel_PaintDetail::SendDetailPage(Action_Detail_Page action) const {
    if (!m_customData) return;
    const std::string name = PicName();
    const Status_Detail_Page status =
        DataHelper::IsPictureHasFinished(name) ? Status_Detail_Page::finished : Status_Detail_Page::unfinish;
    std::string scene;
    switch (m_customData->GetPicViewType()) {
    case PicViewType::Daily:
        scene = "daily";
        break;
    case PicViewType::MyPaint:
        scene = "my_work";
        break;
    case PicViewType::Gallery:
        scene = "library_" + m_customData->GetClassStr();
        break;
    }
    StatisticsHelper::Send_Detail_Page(action, status, scene);
}

// --- the deleted notice ---

void Panel_DeletedTipView::ShowView() {
    UIManager::Instance().ShowWindow<Panel_DeletedTipView>();
}

void Panel_DeletedTipView::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("canvasGroup", canvasGroup)("frameAnimationPlayer", frameAnimationPlayer);
}

void Panel_DeletedTipView::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup2;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void Panel_DeletedTipView::OnBeforeShow(const UIWindowContextData*) {
    // A sequence left from an earlier showing would run its completion and hide the notice that is
    // just appearing.
    if (engine::Tween* running = showViewTween.Get()) running->Kill();
    constexpr float kFadeIn = 0.25f, kFadeOut = 0.15f, kAnimationAt = 0.3f, kCanHideAt = 2.0f;
    // With a kShowTime of 1.5 the fade-out runs from 1.75 to 1.9 seconds; with 0 or less, 1 is
    // used instead and it runs from 1.25 to 1.4.
    const float fadeOutAt = (kShowTime > 0 ? kShowTime : 1.0f) + 0.25f;
    const engine::Handle<engine::ui::CanvasGroup> group = canvasGroup;
    const engine::Handle<FrameAnimationPlayer> player = frameAnimationPlayer;
    const engine::Handle<Panel_DeletedTipView> self(this);
    const auto fadeTo = [group](float to, float seconds) -> engine::Tween& {
        return engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](const float& a) {
                                             if (group) group->alpha = a;
                                         },
                                         to, seconds);
    };
    engine::Sequence& sequence = engine::Tweens::NewSequence();
    // Resets what an earlier showing left behind, and is inserted ahead of the fade-in at the same
    // time so that the fade starts from 0.
    sequence.InsertCallback(0, [self, group, player] {
        if (self) self->CanHideNow = false;
        if (group) group->alpha = 0;
        if (player) player->gameObject().SetActive(false);
    });
    sequence.Insert(0, fadeTo(1.0f, kFadeIn));
    sequence.InsertCallback(kAnimationAt, [player] {
        if (!player) return;
        player->gameObject().SetActive(true);
        // The player is stopped before it is played, so a repeated showing starts the animation
        // from the beginning.
        player->Stop(false);
        player->Play(0);
    });
    sequence.Insert(fadeOutAt, fadeTo(0.0f, kFadeOut));
    sequence.InsertCallback(kCanHideAt, [self] {
        if (self) self->CanHideNow = true;
    });
    // The notice stays two seconds whatever its fades take.
    if (sequence.Duration() < kCanHideAt) sequence.AppendInterval(kCanHideAt - sequence.Duration());
    // This is where the notice hides itself, both at the natural end and when CompleteNow finishes
    // the sequence early.
    sequence.OnComplete([self] {
        if (self) self->Hide(false);
    });
    sequence.SetTarget(engine::Handle<engine::Tracked>(this));
    showViewTween = engine::Handle<engine::Tween>(&sequence);
}

void Panel_DeletedTipView::OnBeforeHide(const UIWindowContextData*) {
    // Without this a click during the hide, or before the next showing has reset the flag, would
    // still count.
    CanHideNow = false;
}

void Panel_DeletedTipView::OnUpdate() {
    // A click anywhere counts, not just one on the notice, but not until the sequence has set
    // CanHideNow.
    if (CanHideNow && InputSystemHelper::GetClickDown()) CompleteNow();
}

void Panel_DeletedTipView::OnAndroidBackDown() {
    if (!IsLock() && CanHideNow) CompleteNow();
}

// Finishes the sequence instead of hiding directly, which leaves its completion as the single way
// out. Without a live sequence it does nothing.
void Panel_DeletedTipView::CompleteNow() {
    if (engine::Tween* running = showViewTween.Get()) running->Complete();
}

} // namespace pv
