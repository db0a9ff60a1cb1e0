/*
 * Drives the two bars over the canvas while a picture is painted, and turns canvas events into
 * colour-strip updates, toasts, guides, sounds and statistics. A static count of holders decides
 * when the window is shown and hidden. Before a show, the bars are sized, the free paint area is
 * reported, the handlers are registered and, for an unfinished picture, the bars are put out of
 * view. The enter animation then waits for the start event, and OnUpdate plays it a frame later.
 * Leaving is only announced by an event; hiding happens through the holder count, and it removes
 * the handlers again.
 */
#include "game/paintview/view/Panel_PaintView.h"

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
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/guide/GuideDataProxy.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/PopManager.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/ServerConfig.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/finish/Panel_PaintFinish.h"
#include "game/paintview/guide/Guide_ClickBlockItem.h"
#include "game/paintview/guide/Guide_ClickColoringRoom.h"
#include "game/paintview/hint/PaintViewHint.h"
#include "game/paintview/shortcut/Panel_PaintShootcut.h"
#include "game/paintview/view/LoadingController.h"
#include "game/paintview/view/PaintBlockCtrl.h"
#include "game/screens/common/CanvasGroupDispaly.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/services/Services.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageFunnel.h"
#include "game/services/analytics/StatisticsLiquidity.h"
#include "game/services/native/GameHelper.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_PaintView);

namespace {

// Null when the event carries another type, since the pointer form of any_cast doesn't throw;
// handlers test the result before use. The pointer leads into `args`, so it must not be kept after
// the handler returns.
template <class T>
const T* Payload(const std::any& args) {
    return std::any_cast<T>(&args);
}

PlayerDataProxy* Player() {
    return DataManager::Instance().GetData<PlayerDataProxy>();
}

bool SoundOn() {
    SoundManager* sound = SoundManager::InstanceNotAutoCreate();
    return sound && sound->IsSoundOn();
}

void PlaySound(const std::string& name) {
    // SoundOn is true only when a manager exists, which is why the pointer isn't tested a second
    // time.
    if (SoundOn()) SoundManager::InstanceNotAutoCreate()->PlaySound2D(name, 1);
}

// Null while there is no data manager, so callers test it before asking about guide steps.
GuideDataProxy* Guides() {
    DataManager* data = DataManager::InstanceNotAutoCreate();
    return data ? data->GetData<GuideDataProxy>() : nullptr;
}

// Guide steps are looked up and marked under the guide's type name. Both sides get it from here,
// so the name marked and the name asked for can't drift apart.
template <class Guide>
std::string GuideName() {
    return std::string(engine::TypeNameOf<Guide>());
}

} // namespace

void Panel_PaintView::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_panel", rect_panel)("rect_topPanel", rect_topPanel)("rect_bottomPanel", rect_bottomPanel)(
        "rect_adContent", rect_adContent)("rect_back", rect_back)("rect_hint", rect_hint)("rect_reset", rect_reset)(
        "btn_back", btn_back)("btn_resetScale", btn_resetScale)("group_top", group_top)("group_adLogo", group_adLogo)(
        "dispaly_reset", dispaly_reset)("img_topMask", img_topMask)("blockPanel", blockPanel)("hintCtrl", hintCtrl);
}

// Only the call that finds the count at 0 passes `data` on; what later holders pass is dropped.
// The count rises even when there is no manager to show the window, so each call needs its own
// HideView.
void Panel_PaintView::ShowView(const UIWindowContextData* data) {
    if (refCount == 0) {
        if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->ShowWindow<Panel_PaintView>(data);
    }
    ++refCount;
}

void Panel_PaintView::HideView() {
    // From 2 the count falls to 1 and the window stays; from 1 it reaches 0 and the window is
    // hidden.
    refCount = std::max(0, refCount - 1);
    if (refCount > 0) return;
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow<Panel_PaintView>(false);
}

// Both areas start at the bottom sheet's top-left corner and differ only in the top bar's corner
// used. With (0, 400), (1080, 1920) and (1080, 1700) the results are (0, 400, 1080, 1520) and (0,
// 400, 1080, 1300).
std::pair<glm::vec4, glm::vec4> Panel_PaintView::CalcPaintArea(glm::vec2 bottomTopLeft, glm::vec2 topTopRight,
                                                               glm::vec2 topBottomRight) {
    // Sorting the coordinates keeps width and height from going negative, whichever corner lies
    // higher or further left.
    auto minMax = [](glm::vec2 a, glm::vec2 b) {
        const glm::vec2 low = glm::min(a, b), high = glm::max(a, b);
        return glm::vec4(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    return {minMax(bottomTopLeft, topTopRight), minMax(bottomTopLeft, topBottomRight)};
}

// HaveSelectBlockItem reads -1 as no colour selected, so a window without a strip counts as having
// no selection.
int Panel_PaintView::GetGroupId() const {
    return blockPanel ? blockPanel->GetCurGroupId() : -1;
}

int Panel_PaintView::GetFirstGroupId() const {
    return blockPanel ? blockPanel->GetFirstGroupId() : -1;
}

void Panel_PaintView::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Normal3;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_PaintView::OnInit() {
    // Click listeners are added here and stay through hiding, unlike the game events, which are
    // registered before a show and removed before a hide.
    if (engine::ui::Button* back = btn_back.Get()) back->onClick.Add(Action(this, &Panel_PaintView::OnClickBack));
    if (engine::ui::Button* reset = btn_resetScale.Get())
        reset->onClick.Add(Action(this, &Panel_PaintView::OnClickReset));
    if (PaintViewHint* hint = hintCtrl.Get()) hint->Init(this);
}

void Panel_PaintView::Adapt() {
    // The changes below add to the current sizes and positions, so a second run would add the
    // notch and the banner again.
    if (haveAdapt) return;
    haveAdapt = true;
    // The top bar reaches under the notch and its buttons move down out of it.
    if (const float notch = GameUtil::GetNotchHeight(); notch > 0) {
        // With a notch of 90, a bar 200 high becomes 290 and the three buttons' y drops by 90.
        if (engine::ui::RectTransform* top = rect_topPanel.Get())
            top->SetSizeDelta(top->sizeDelta() + glm::vec2(0, notch));
        for (engine::ui::RectTransform* button : {rect_back.Get(), rect_hint.Get(), rect_reset.Get()})
            if (button) button->SetAnchoredPosition(button->anchoredPosition() - glm::vec2(0, notch));
    }
    // The bottom sheet grows by the banner's height and keeps that space under the strip for it.
    const float banner = DataHelper::GetBannerHeight();
    if (engine::ui::RectTransform* bottom = rect_bottomPanel.Get()) {
        // The height is stored after the growth because OnBeforeShow lowers the sheet by exactly
        // this much. Taken earlier, it would leave the sheet a banner's height too high at the
        // start of the animation.
        bottom->SetSizeDelta(bottom->sizeDelta() + glm::vec2(0, banner));
        // The enter animation starts the sheet one height down.
        m_BottomHeight = bottom->sizeDelta().y;
    }
    if (engine::ui::RectTransform* ad = rect_adContent.Get()) ad->SetSizeDelta({ad->sizeDelta().x, banner});
    // The top buttons keep the lists' side margin: the back button's outer edge at x, the reset button's at -x and
    // the hint button's 30 further in.
    const float x = ListSizeHelper::Get_TopBtn_Dictanch(false).x;
    // Moves the button's centre half its width inwards from the wanted edge: `side` is 1 for a
    // left edge and -1 for a right one. With x = 40 and buttons 100 wide, back lands at 90, hint
    // at -120 and reset at -90. The y is kept, so the notch shift made above survives.
    auto placeEdge = [](engine::ui::RectTransform* button, float edge, float side) {
        if (!button) return;
        const float half = button->sizeDelta().x * 0.5f;
        button->SetAnchoredPosition({edge + side * half, button->anchoredPosition().y});
    };
    placeEdge(rect_back.Get(), x, 1);
    placeEdge(rect_hint.Get(), -30 - x, -1);
    placeEdge(rect_reset.Get(), -x, -1);
}

void Panel_PaintView::ReportPaintArea() {
    // Without a listener the corners needn't be measured at all.
    if (UIBridge::onPaintAreaRectangleChanged.Empty()) return;
    engine::ui::RectTransform* top = rect_topPanel.Get();
    engine::ui::RectTransform* bottom = rect_bottomPanel.Get();
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    if (!top || !bottom || !manager) return;
    // Corners run bottom-left, top-left, top-right, bottom-right.
    const auto topCorners = top->GetWorldCorners();
    const auto bottomCorners = bottom->GetWorldCorners();
    const engine::Camera* camera = manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
    auto screen = [camera](const glm::vec3& world) {
        return engine::ui::RectTransformUtility::WorldToScreenPoint(camera, world);
    };
    const auto [withTop, withoutTop] =
        CalcPaintArea(screen(bottomCorners[1]), screen(topCorners[2]), screen(topCorners[3]));
    PaintAreaRectangleChanegedArgs args;
    args.screenRect = withTop;
    args.screenRect_withoutTopUI = withoutTop;
    UIBridge::Raise(UIBridge::onPaintAreaRectangleChanged, args);
}

void Panel_PaintView::RegisterEvents() {
    auto& book = GameEvetnCtrl::Instance();
    auto on = [&](GameEventType type, void (Panel_PaintView::*method)(const std::any&)) {
        // Handlers are booked under this class, which lets OnBeforeHide drop them all with one
        // RemoveAllEvent call. An event added here needs no removal of its own.
        book.RegistEvent<Panel_PaintView>(type, EventHandler(this, method));
    };
    on(GameEventType::Paint_RoomLongPress_, &Panel_PaintView::OnRoomLongPress);
    on(GameEventType::Paint_PaintRoom_, &Panel_PaintView::OnPaintRoom);
    on(GameEventType::Paint_SelectedRoomGroup_, &Panel_PaintView::OnSelectedRoomGroup);
    on(GameEventType::Paitn_FinishRoomGroup_, &Panel_PaintView::OnFinishRoomGroup);
    on(GameEventType::Paint_RoomHitFailed_, &Panel_PaintView::OnRoomHitFailed);
    on(GameEventType::Paint_PreFinishAllPaint_, &Panel_PaintView::OnPreFinishAllPaint);
    on(GameEventType::Paint_FinishAllPaint_, &Panel_PaintView::OnFinishAllPaint);
    on(GameEventType::Paint_ShowOrHideResetViewButton_, &Panel_PaintView::OnShowOrHideReset);
    on(GameEventType::Guide_BlockItemClick, &Panel_PaintView::OnGuideBlockItemClick);
    on(GameEventType::Paint_UI_PaintView_StartAnimation, &Panel_PaintView::OnStartAnimation);
    on(GameEventType::Paint_UI_Loading_AnimationEnd, &Panel_PaintView::OnLoadingAnimationEnd);
}

void Panel_PaintView::OnBeforeShow(const UIWindowContextData* showData) {
    Adapt();
    // Must come after Adapt, which sizes the bars, and before the sheet is lowered further down.
    // Measured after that, the sheet's top edge would lie a whole sheet lower and the area would
    // come out too tall.
    ReportPaintArea();
    RegisterEvents();
    // Null data, as AddRef passes, or data of another type leaves the previous `viewData` in
    // place.
    if (showData)
        if (const auto* data = std::any_cast<PaintViewData>(&showData->data)) viewData = *data;
    if (engine::ui::RectTransform* panel = rect_panel.Get()) panel->SetAnchoredPosition({0, 0});
    if (CanvasGroupDispaly* reset = dispaly_reset.Get()) reset->Hide(true);
    // For a finished picture the bars stay where they are and `needWaitEnterAnimation` stays
    // false, so EnterAnimation completes at once. The strip refresh, the enter statistics and the
    // rain sound are skipped too.
    if (PlayerDataProxy* player = Player(); player && player->IsPictureHasFinished(PicNameID())) return;

    // Replaces the default of 50; OnSelectedRoomGroup compares the player's pick count with it.
    guide_LongPressCount = ServerConfigHelper::Get_set_color_count_before_long_guide();
    if (blockPanel && viewData.finishData) blockPanel->RefreshByData(viewData.finishData->runtimeData);
    if (PaintViewHint* hint = hintCtrl.Get()) hint->OnBeforeShow();
    SendFunnel(StatisticsImageOperateType::enter);
    if (SoundManager* sound = SoundManager::InstanceNotAutoCreate())
        sound->PlayBGMFadeIn("AMB_Prismvale_Rain", 1.0f, 1.0f);

    // These are the starting values for PlayEnter, which brings both alphas to 1 and the sheet's y
    // back to 0.
    if (engine::ui::CanvasGroup* group = group_top.Get()) group->alpha = 0;
    if (engine::ui::CanvasGroup* group = group_adLogo.Get()) group->alpha = 0;
    if (engine::ui::RectTransform* bottom = rect_bottomPanel.Get())
        bottom->SetAnchoredPosition({bottom->anchoredPosition().x, -m_BottomHeight});
    // Holds the animation back until OnStartAnimation clears it. The mask switched on below has a
    // later end: OnLoadingAnimationEnd turns it off.
    needWaitEnterAnimation = true;
    if (img_topMask) img_topMask->gameObject().SetActive(true);
}

void Panel_PaintView::OnAfterShow(const UIWindowContextData*) {
    // This switch and the banner are both undone in OnBeforeHide.
    if (PopManager* pop = PopManager::InstanceNotAutoCreate()) pop->SetActive(PopWindowScene::Game, true);
    UIAdLogicCtrl::Instance().ShowBanner();
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) {
        manager->PreLoadWindow<Panel_PaintShootcut>();
        manager->PreLoadWindow<Panel_PaintFinish>();
    }
    PaintController* paint = PaintController::InstanceNotAutoCreate();
    if (paint && paint->GetIsFinishAllPaint()) {
        // The controller is looked up again inside the action, because it may be gone by the next
        // frame.
        CoroutineController::DelayDoActionNextFrame(Action([] {
            if (PaintController* controller = PaintController::InstanceNotAutoCreate())
                controller->CheckFinishPaint(true);
        }));
    }
}

void Panel_PaintView::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    if (!needWaitEnterAnimation) {
        // A finished picture reopened here has nothing to bring in.
        if (onComplete) onComplete();
        return;
    }
    // Keeps the completion until OnUpdate may play the animation. The frame count makes OnUpdate
    // let one update pass after the start event before it does.
    m_PendingEnter = std::move(onComplete);
    m_EnterFramesLeft = 1;
}

void Panel_PaintView::OnUpdate() {
    if (!m_PendingEnter || needWaitEnterAnimation) return;
    // The count runs down only once the wait above is over. The first update then finds 1 and
    // returns, the second finds 0 and plays.
    if (m_EnterFramesLeft-- > 0) return;
    PlayEnter();
}

void Panel_PaintView::PlayEnter() {
    // Emptying the member stops the next OnUpdate from starting a second animation; the completion
    // lives on in the sequence's callback.
    Action done = std::exchange(m_PendingEnter, {});
    // With all three parts present, the top bar fades in from 0.1 to 0.5 s, the sheet rises from
    // 0.1 to 1.0 s and the ad logo fades in from 1.0 to 1.5 s, after which the completion runs.
    engine::Sequence& seq = engine::Tweens::NewSequence();
    if (engine::ui::CanvasGroup* group = group_top.Get()) {
        // The tweens capture handles, not pointers, so a widget destroyed midway is skipped; the
        // getter then reports the end value.
        const engine::Handle<engine::ui::CanvasGroup> handle(group);
        seq.Insert(0.1f, engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 1.0f; },
                                                   [handle](const float& a) {
                                                       if (handle) handle->alpha = a;
                                                   },
                                                   1.0f, 0.4f));
    }
    if (engine::ui::RectTransform* bottom = rect_bottomPanel.Get()) {
        const engine::Handle<engine::ui::RectTransform> handle(bottom);
        seq.Insert(0.1f,
                   engine::Tweens::To<float>([handle] { return handle ? handle->anchoredPosition().y : 0.0f; },
                                             [handle](const float& y) {
                                                 // The x is read afresh at each step, so the tween
                                                 // drives only y. OutBack carries the sheet a little
                                                 // past 0 before it settles.
                                                 if (handle)
                                                     handle->SetAnchoredPosition({handle->anchoredPosition().x, y});
                                             },
                                             0.0f, 0.9f)
                       .SetEase(engine::Ease::OutBack));
    }
    if (engine::ui::CanvasGroup* group = group_adLogo.Get()) {
        const engine::Handle<engine::ui::CanvasGroup> handle(group);
        seq.Insert(1.0f, engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 1.0f; },
                                                   [handle](const float& a) {
                                                       if (handle) handle->alpha = a;
                                                   },
                                                   1.0f, 0.5f));
    }
    seq.SetTarget(engine::Handle<engine::Tracked>(this));
    seq.OnComplete(engine::TweenCallback([done] {
        if (done) done();
    }));
}

void Panel_PaintView::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    // Nothing moves here; the slide to the right after a back tap is started by OnClickBack
    // itself.
    if (onComplete) onComplete();
}

void Panel_PaintView::OnBeforeHide(const UIWindowContextData*) {
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_PaintView>();
    m_IsPreAllPaintFinished = false;
    // A window hidden while still waiting must not start its animation later, so the completion is
    // dropped without being called.
    m_PendingEnter = {};
    // OnBeforeShow sets this only for an unfinished picture. Left true, it would make a finished
    // one opened next wait for the start event.
    needWaitEnterAnimation = false;
    if (PopManager* pop = PopManager::InstanceNotAutoCreate()) pop->SetActive(PopWindowScene::Game, false);
    if (PaintViewHint* hint = hintCtrl.Get()) hint->OnBeforeHide();
    UIAdLogicCtrl::Instance().HideBanner();
    if (SoundManager* sound = SoundManager::InstanceNotAutoCreate())
        sound->CrossFadeBGM("AMB_Prismvale_Forest", 0.5f, 0.5f, 1.0f);
    Panel_CommonTipView::HideView();
    // OnRoomHitFailed may have opened this guide, and it must not outlive the strip it points at.
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->HideWindow<Guide_ClickBlockItem>(true);
}

void Panel_PaintView::OnAfterHide(const UIWindowContextData*) {
    // Brings the panel back from OnClickBack's slide once the window is hidden, so the jump isn't
    // seen.
    if (engine::ui::RectTransform* panel = rect_panel.Get()) panel->SetAnchoredPosition({0, 0});
}

void Panel_PaintView::OnClickBack() {
    // Once the last room is painted, the exit belongs to OnFinishAllPaint, which gives PaintFinish
    // as the reason. The lock taken below keeps a second tap from announcing the exit twice.
    if (m_IsPreAllPaintFinished || IsLock()) return;
    Lock();
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) manager->ShowWindow<Panel_PaintShootcut>();
    ExitGameView(PaintViewExitArgs::ExitReason::ClickBack);
    if (engine::ui::RectTransform* panel = rect_panel.Get()) UITweenHelper::ScreenCenterToRight(panel, nullptr, {});
}

void Panel_PaintView::OnClickReset() {
    if (UIBridge::onClickResetEvent.Empty()) return;
    UIBridge::Raise(UIBridge::onClickResetEvent, ClickResetEventArgs{});
}

// Only announces the exit, with its reason and picture. It neither hides the window nor changes
// the holder count; that takes HideView.
void Panel_PaintView::ExitGameView(PaintViewExitArgs::ExitReason reason) {
    GameEventArgs::Paint_UI_PaintView_Close args;
    args.reason = reason;
    args.picName = PicNameID();
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_Close_, args);
}

void Panel_PaintView::OnPaintRoom(const std::any& args) {
    if (const auto* room = Payload<GameEventArgs::Paint_PaintRoom>(args); room && blockPanel)
        blockPanel->CallItem_Refresh(room->groupID);
}

void Panel_PaintView::OnRoomHitFailed(const std::any&) {
    // Until the strip's guide is finished, a failed tap opens the guide in place of the toast.
    if (GuideDataProxy* guides = Guides(); guides && !guides->IsFinishedGuideStep(GuideName<Guide_ClickBlockItem>())) {
        UIManager::Instance().ShowWindow<Guide_ClickBlockItem>();
        return;
    }
    if (HaveSelectBlockItem()) return;
    const float now = engine::Time::time();
    // After a toast at 12 s, failed taps stay silent up to and including 17 s. The starting value
    // of -1000 lets the first one through.
    if (now - cooldown_pickToast <= kPickToastCooldown) return;
    cooldown_pickToast = now;
    ShowPickColorToast();
}

void Panel_PaintView::ShowPickColorToast() {
    Services::ShowToast("Pick a color to start coloring", 2);
}

void Panel_PaintView::OnFinishRoomGroup(const std::any& args) {
    const auto* finished = Payload<GameEventArgs::Paint_FinishRoomGroup>(args);
    if (!finished) return;
    GameHelper::DeviceVibrate(DeviceVibrateLevel::level2);
    if (blockPanel) blockPanel->CallItem_Finished(finished->groupID, true);
    // The start step is reported when a colour is completed, not when its first room is painted,
    // and it is sent again for later colours.
    SendFunnel(StatisticsImageOperateType::start);
    StatisticsHelper::Liquidity::CheckPictureAction(Action_LiquidityPicRecord::start, CGameSettings::picName);
    PlaySound("UI_Prismvale_CompleteNumber");
    // Restarts the wait in OnRoomHitFailed, so a missed tap just after finishing a colour doesn't
    // bring up the toast.
    cooldown_pickToast = engine::Time::time();
}

void Panel_PaintView::OnPreFinishAllPaint(const std::any&) {
    // From here until OnFinishAllPaint or a hide, the back button does nothing.
    m_IsPreAllPaintFinished = true;
    PlaySound("UI_Prismvale_CompletePic");
}

void Panel_PaintView::OnFinishAllPaint(const std::any&) {
    m_IsPreAllPaintFinished = false;
    ExitGameView(PaintViewExitArgs::ExitReason::PaintFinish);
}

void Panel_PaintView::OnShowOrHideReset(const std::any& args) {
    const auto* show = Payload<GameEventArgs::Paint_ShowOrHideResetViewButton>(args);
    CanvasGroupDispaly* reset = dispaly_reset.Get();
    if (!show || !reset) return;
    if (show->isShow)
        reset->Show(true);
    else
        reset->Hide(true);
}

void Panel_PaintView::OnRoomLongPress(const std::any& args) {
    const auto* press = Payload<GameEventArgs::Paint_RoomLongPress>(args);
    if (!press) return;
    // Runs before the selection because it sets the tip's key. Should the selection raise
    // Paint_SelectedRoomGroup_, OnSelectedRoomGroup finds the key set and shows no second tip.
    LongPressTip();
    if (blockPanel) blockPanel->PlayerSelectColorByLongPress(press->groupID);
    StatisticsHelper::LongPress();
}

void Panel_PaintView::OnSelectedRoomGroup(const std::any& args) {
    const auto* selected = Payload<GameEventArgs::Paint_SelectedRoomGroup>(args);
    if (!selected) return;
    if (blockPanel) blockPanel->SelectItemByGroupId(selected->groupID, true);
    // Counted before the comparison below, so the current pick is included: with a threshold of
    // 50, the 50th pick can already show the tip.
    if (PlayerDataProxy* player = Player()) player->AddSelectBlockItemCount();
    // The first colour picked, in any way, ends the strip's guide and starts the room's.
    GuideDataProxy* guides = Guides();
    if (!guides) return;
    const std::string blockGuide = GuideName<Guide_ClickBlockItem>();
    if (!guides->IsFinishedGuideStep(blockGuide)) guides->AddGuideStep(blockGuide);
    // While the room's guide is unfinished, a selection shows it again and returns, so the
    // long-press tip can't appear on top of it.
    if (!guides->IsFinishedGuideStep(GuideName<Guide_ClickColoringRoom>())) {
        UIManager::Instance().ShowWindow<Guide_ClickColoringRoom>();
        return;
    }
    // After enough colours picked by hand, the player learns that a long press finds a room's colour.
    if (!GamePrefs::HasKey(kGuide_LongPress) && player_SelectCount() >= guide_LongPressCount) {
        // LongPressTip sets and tests the same key, so whichever path comes first shows the tip
        // and the other stays silent.
        MarkLongPressTipShown();
        Services::ShowToast(std::string(kLongPressTip), kLongPressTipAfterPicksSeconds);
        // With the flag and the time set, a long press within `kLongPressTipSeconds` takes the
        // last branch of LongPressTip, which closes the tip and reports the guide complete.
        enterGuide_longPress = true;
        guide_longPress = engine::Time::time();
    }
}

void Panel_PaintView::LongPressTip() {
    if (!GamePrefs::HasKey(kGuide_LongPress)) {
        MarkLongPressTipShown();
        Services::ShowToast(std::string(kLongPressTip), kLongPressTipSeconds);
        enterGuide_longPress = true;
        guide_longPress = engine::Time::time();
        StatisticsHelper::Guide(GuideProp::show, GuideStatus::long_press);
        // Reports the guide complete when no second long press did so first. With presses at 0 and
        // 3 s, the second reports it and clears the flag, so the timer finds nothing to do; with
        // only the press at 0, the timer reports it at 5 s.
        CoroutineController::DelayDoAction(kLongPressTipSeconds, Action::Bind(this, [this] {
                                               if (enterGuide_longPress)
                                                   StatisticsHelper::Guide(GuideProp::complete_guide,
                                                                           GuideStatus::long_press);
                                           }));
        return;
    }
    // A second long press while the tip shows has taught it.
    if (enterGuide_longPress && engine::Time::time() - guide_longPress < kLongPressTipSeconds) {
        Panel_CommonTipView::HideView();
        StatisticsHelper::Guide(GuideProp::complete_guide, GuideStatus::long_press);
        // Cleared so that neither the pending timer nor a third press reports completion again.
        enterGuide_longPress = false;
    }
}

void Panel_PaintView::MarkLongPressTipShown() {
    GamePrefs::SetInt(kGuide_LongPress, 1);
    GamePrefs::Save();
    GamePrefs::RealSave();
}

int Panel_PaintView::player_SelectCount() {
    PlayerDataProxy* player = Player();
    return player ? player->GetSelectBlockItemCount() : 0;
}

void Panel_PaintView::SendFunnel(StatisticsImageOperateType operate) {
    LoadingController* loading = LoadingController::InstanceNotAutoCreate();
    const auto entry = loading ? loading->EnterGameCustomData() : nullptr;
    const FunnelEnterData funnel = entry ? entry->ToFunnel() : FunnelEnterData{};
    // Null tells the call that no entry data exists, which the default-filled `funnel` could not.
    // Otherwise it gets the address of a local that ends with this method.
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle(operate, CGameSettings::picName, entry ? &funnel : nullptr, 0);
}

void Panel_PaintView::OnGuideBlockItemClick(const std::any&) {
    if (blockPanel) blockPanel->PlayerSelectFirstBlock();
}

void Panel_PaintView::OnStartAnimation(const std::any&) {
    // Only lifts the wait; OnUpdate plays the bars in, provided EnterAnimation has left a
    // completion pending.
    needWaitEnterAnimation = false;
}

void Panel_PaintView::OnLoadingAnimationEnd(const std::any&) {
    if (img_topMask) img_topMask->gameObject().SetActive(false);
}

} // namespace pv
