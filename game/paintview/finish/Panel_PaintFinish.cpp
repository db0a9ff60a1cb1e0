/*
 * Runs the finish window from its entry to its exit, around one shared replay driven through
 * PaintPlaybackHelper. OnBeforeShow records the picture and its corners and resets every widget,
 * then a coroutine times the entry, prepares the replay and starts it. The end of the replay and
 * the skip buttons lead through the same handlers, so both leave the rows in the same state.
 * Callbacks that can outlive the window hold a handle and check it first. m_IsHiding silences the
 * row buttons once a hide begins, and OnBeforeHide undoes what OnBeforeShow set up outside the
 * window.
 */
#include "game/paintview/finish/Panel_PaintFinish.h"

#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/view/IHomeScreens.h"
#include "game/paintview/view/LoadingController.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/common/DetailPicturePanel.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/analytics/StatisticsImageFunnel.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_PaintFinish);

namespace {

// Seconds of the entry.
constexpr float kLiftDelay = 0.75f;
constexpr float kLiftTime = 0.5f;
// Must not be shorter than kFrameFadeTime, because the entry waits for the difference between the
// two.
constexpr float kSettleTime = 2.0f;
constexpr float kFrameFadeTime = 0.5f;
constexpr float kRowFadeTime = 0.5f;
// How long the replay runs before the entry reports itself complete.
constexpr float kReplayHeadStart = 3.0f;
/// The frame starts a little larger than the card and settles around it.
constexpr float kFrameStartScale = 1.05f;
/// UI units kept clear above and below the button rows.
constexpr float kRowsTopGap = 220;
constexpr float kRowsBottomGap = 150;

template <class T>
engine::Handle<engine::Tracked> Target(T* object) {
    return engine::Handle<engine::Tracked>(object);
}

// The tween reaches the group through a handle, so once the group is gone the getter returns 0 and
// the setter does nothing. SetTarget ties the tween to the group, which lets Reset stop it with
// KillTarget. TweenColor and TweenAnchor work the same way.
engine::Tween& FadeGroup(engine::ui::CanvasGroup& group, float to, float seconds) {
    const engine::Handle<engine::ui::CanvasGroup> handle(&group);
    auto& tween = engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 0.0f; },
                                            [handle](const float& alpha) {
                                                if (handle) handle->alpha = alpha;
                                            },
                                            to, seconds);
    tween.SetTarget(Target(&group));
    return tween;
}

engine::Tween& TweenColor(engine::ui::Image& image, glm::vec4 to, float seconds) {
    const engine::Handle<engine::ui::Image> handle(&image);
    auto& tween = engine::Tweens::To<glm::vec4>([handle] { return handle ? handle->color : glm::vec4(0); },
                                                [handle](const glm::vec4& color) {
                                                    if (handle) handle->color = color;
                                                },
                                                to, seconds);
    tween.SetTarget(Target(&image));
    return tween;
}

engine::Tween& TweenAnchor(engine::ui::RectTransform& rect, glm::vec2 to, float seconds) {
    const engine::Handle<engine::ui::RectTransform> handle(&rect);
    auto& tween = engine::Tweens::To<glm::vec2>([handle] { return handle ? handle->anchoredPosition() : glm::vec2(0); },
                                                [handle](const glm::vec2& at) {
                                                    if (handle) handle->SetAnchoredPosition(at);
                                                },
                                                to, seconds);
    tween.SetTarget(Target(&rect));
    return tween;
}

// Both flags change together, so Touchable can read blocksRaycasts alone to tell whether a row is
// live.
void SetTouchable(engine::ui::CanvasGroup* group, bool touchable) {
    if (!group) return;
    group->interactable = touchable;
    group->blocksRaycasts = touchable;
}

// A missing group counts as not touchable. The end of the first replay uses this to learn whether
// the first row has already been left.
bool Touchable(const engine::ui::CanvasGroup* group) {
    return group && group->blocksRaycasts;
}

void SetActive(engine::Object* object, bool active) {
    if (object) object->SetActive(active);
}

/// Where the picture was opened from, as the finish page reports it.
std::string PageScene() {
    // With no entry data the scene is built from view type 0 and an empty class string.
    const auto& entry = LoadingController::Instance().EnterGameCustomData();
    const int viewType = entry ? static_cast<int>(entry->GetPicViewType()) : 0;
    return StatisticsHelper::GetFinishPageScene(viewType, entry ? entry->GetClassStr() : std::string());
}

void SendPage(PageFinishProp type) {
    StatisticsHelper::PageFinish(type, PageScene());
}

} // namespace

void Panel_PaintFinish::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_panel", rect_panel)("rt_pic", rt_pic)("rt_targetPic", rt_targetPic)("rt_frame", rt_frame)(
        "rect_middle_0", rect_middle_0)("rect_middle_1", rect_middle_1)("group_middle_0", group_middle_0)(
        "group_middle_1", group_middle_1)("group_down", group_down)("group_bg", group_bg)("rimg_pic", rimg_pic)(
        "rimg_pic_playBack", rimg_pic_playBack)("img_frame", img_frame)("img_frameShadow", img_frameShadow)(
        "btn_finished", btn_finished)("btn_skip", btn_skip)("btn_save", btn_save)("btn_video", btn_video)(
        "btn_share", btn_share)("btn_skip2", btn_skip2)("obj_effect_0", obj_effect_0)("obj_video", obj_video)(
        "obj_skip2", obj_skip2)("m_waterMarkPanel", m_waterMarkPanel);
}

void Panel_PaintFinish::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_PaintFinish::OnInitEnd() {
    // The badge's callback holds a handle instead of a bare pointer, so a click after the window
    // is gone does nothing.
    if (WaterMarkPanel* badge = m_waterMarkPanel.Get())
        badge->Init(
            [handle = engine::Handle<Panel_PaintFinish>(this)] {
                if (handle) handle->__OnWaterMarkClick();
            },
            true);
    // Pairs each button field with its handler. The pointers refer to members that Describe lists,
    // and a button that was not found is skipped.
    const std::pair<engine::Handle<engine::ui::Button>*, void (Panel_PaintFinish::*)()> buttons[] = {
        {&btn_finished, &Panel_PaintFinish::OnBtnClicked_Finished},
        {&btn_skip, &Panel_PaintFinish::OnBtnClicked_Skip},
        {&btn_save, &Panel_PaintFinish::OnBtnClicked_Save},
        {&btn_video, &Panel_PaintFinish::OnBtnClicked_Video},
        {&btn_share, &Panel_PaintFinish::OnBtnClicked_Share},
        {&btn_skip2, &Panel_PaintFinish::OnBtnClicked_Skip2},
    };
    for (const auto& [button, handler] : buttons)
        if (engine::ui::Button* found = button->Get()) found->onClick.Add(Action(this, handler));
}

// The order matters: Reset places the card from picCornerInfo and loads the image by picName, so
// both must be set before it runs. Clearing m_IsHiding makes the buttons of a reused window act
// again.
void Panel_PaintFinish::OnBeforeShow(const UIWindowContextData*) {
    m_IsHiding = false;
    Adapt();
    picName = CGameSettings::picName;
    try {
        picCornerInfo = PaintPlaybackHelper::ConvertScenePaintTexCornerToUIPos();
    } catch (const std::logic_error& e) {
        // The window still opens without known corners: the error is logged and Reset works from a
        // default CornerInfo.
        engine::Log::Error("Panel_PaintFinish: the picture's corners are unknown: {}", e.what());
        picCornerInfo = {};
    }
    Reset();
    Panel_PaintView::ShowView(nullptr);
    // OnBeforeHide removes this registration and brings the banner back, so each show needs its
    // matching hide.
    GameEvetnCtrl::Instance().RegistEvent<Panel_PaintFinish>(
        GameEventType::Data_PicWatermarkRemoved_, EventHandler(this, &Panel_PaintFinish::OnPicWatermarkRemoved));
    UIAdLogicCtrl::Instance().HideBanner();
    SendPage(PageFinishProp::show);
}

// Runs its body once per window instance, since the row position does not depend on the picture.
// With a canvas height of 1920 and a target y of 200, y is (960 + 300 - 220 - 150) * -0.5 = -445.
void Panel_PaintFinish::Adapt() {
    if (haveAdapt) return;
    haveAdapt = true;
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    if (!manager || !rt_targetPic) return;
    // The rows sit halfway between the card's lower edge and the bottom margin.
    const float height = manager->GetCanvasSize().y;
    const float target = rt_targetPic->anchoredPosition().y;
    const float y = (height * 0.5f + (step1_picSize * 0.5f - target) - kRowsTopGap - kRowsBottomGap) * -0.5f;
    for (engine::ui::RectTransform* row : {rect_middle_0.Get(), rect_middle_1.Get()})
        if (row) row->SetAnchoredPosition({row->anchoredPosition().x, y});
}

// Brings a reused window back to its starting state. Tweens left from an earlier show are killed
// before the values they drive are written, or they would go on overwriting them.
void Panel_PaintFinish::Reset() {
    // The card starts exactly over the picture on the canvas, at the picture's shape.
    if (engine::ui::RectTransform* card = rt_pic.Get()) {
        engine::Tweens::KillTarget(card);
        const engine::Transform* parent = card->parent();
        // The corners are turned into the card parent's space, the space in which the card's
        // position and size are then set. Without a parent they are used as they are.
        const glm::vec3 a = parent ? parent->InverseTransformPoint(picCornerInfo.bottomLeft) : picCornerInfo.bottomLeft;
        const glm::vec3 b = parent ? parent->InverseTransformPoint(picCornerInfo.topRight) : picCornerInfo.topRight;
        const float width = b.x - a.x, height = b.y - a.y;
        // A width or height that is not positive falls back to a square, which avoids a division
        // by zero.
        const float aspect = width > 0 && height > 0 ? width / height : 1.0f;
        // The longer side gets step1_picSize: an aspect of 2 gives 1000 x 500, an aspect of 0.5
        // gives 500 x 1000.
        card->SetSizeDelta(aspect >= 1 ? glm::vec2(step1_picSize, step1_picSize / aspect)
                                       : glm::vec2(step1_picSize * aspect, step1_picSize));
        card->SetAnchoredPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
        // The card has its resting size from the start and is only scaled down to cover the canvas
        // picture. If that picture is 600 wide and the card 1000, the scale is 0.6, and the entry
        // later brings it to 1.
        const float scale = width > 0 ? width / card->sizeDelta().x : 1.0f;
        card->SetLocalScale(glm::vec3(scale));
    }
    // 1020 / 1000 gives 1.02, the scale the card reaches at the end of its lift.
    step0_scale = step0_picSize / step1_picSize;

    if (engine::ui::RawImage* image = rimg_pic.Get()) {
        // The load may answer later, so the callback checks that the image still exists and leaves
        // it untouched when no texture came.
        const engine::Handle<engine::ui::RawImage> handle(image);
        CacheExtension::LoadPicture(image, picName, PicTextureType::Paint_High, PicSourceType::Default,
                                    LoadPriority::High,
                                    [handle](engine::Texture* texture, const PictureLoadContextInfo&) {
                                        if (handle && texture) CacheExtension::SetTexture(handle.Get(), texture);
                                    });
    }
    if (engine::ui::CanvasGroup* bg = group_bg.Get()) bg->alpha = 0;
    for (engine::ui::Image* frame : {img_frame.Get(), img_frameShadow.Get()})
        if (frame) {
            engine::Tweens::KillTarget(frame);
            frame->color = glm::vec4(0);
        }
    if (engine::ui::RectTransform* frame = rt_frame.Get()) {
        engine::Tweens::KillTarget(frame);
        frame->SetLocalScale(glm::vec3(kFrameStartScale));
    }
    for (engine::ui::CanvasGroup* group : {group_middle_0.Get(), group_middle_1.Get(), group_down.Get()})
        if (group) {
            engine::Tweens::KillTarget(group);
            group->alpha = 0;
            // Touch goes off along with visibility; each row gets it back when the entry or
            // ShowEndRows brings the row up.
            SetTouchable(group, false);
        }
    if (engine::ui::RectTransform* panel = rect_panel.Get()) panel->SetAnchoredPosition({0, 0});
    SetActive(obj_effect_0.Get(), false);
    ShowPlayback(false);
    SetActive(obj_skip2.Get(), false);
    SetActive(obj_video.Get(), true);
    if (WaterMarkPanel* badge = m_waterMarkPanel.Get()) badge->Hide(false);
    m_Preparation.reset();
}

// Swaps the replay image and the still picture, so that one is enabled while the other is not.
// Showing takes the playback target's colour texture, or none if there is no target; hiding drops
// the reference to it. Callers pass true only after Preprocess has reported success.
void Panel_PaintFinish::ShowPlayback(bool show) {
    if (engine::ui::RawImage* replay = rimg_pic_playBack.Get()) {
        replay->SetEnabled(show);
        engine::RenderTarget* target = show ? PaintPlaybackHelper::GetPlaybackTexture() : nullptr;
        replay->texture = engine::Handle<engine::Texture>(target ? target->ColorTexture() : nullptr);
    }
    if (engine::ui::RawImage* still = rimg_pic.Get()) still->SetEnabled(!show);
}

// Reads the state back from the replay image. It turns false again on Reset or when the
// preparation of a second replay fails.
bool Panel_PaintFinish::IsReplayShown() const {
    return rimg_pic_playBack && rimg_pic_playBack->enabled();
}

void Panel_PaintFinish::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    StartRoutine(DoEnterAnimation(std::move(onComplete)));
}

// The waits add up to 0.75 + 0.5 + 0.5 + 1.5 + 0.5 = 3.75 seconds until the first row can be
// touched, and then the preparation must have answered. With a replay, onComplete follows 3
// seconds after it starts; without one, it follows at once. Either way it is called a single time.
engine::Routine Panel_PaintFinish::DoEnterAnimation(Action onComplete) {
    // Shared by the coroutine and the Preprocess callback, so an answer that arrives after the
    // routine has ended still writes to live memory.
    auto preparation = std::make_shared<Preparation>();
    m_Preparation = preparation;
    // Ends any replay still under way before this entry prepares its own.
    PaintPlaybackHelper::BreakAndResetPlayback();
    co_await engine::Seconds(kLiftDelay);

    // The card lifts off the canvas to its place, a little larger than at rest.
    if (engine::ui::RectTransform* card = rt_pic.Get()) {
        if (rt_targetPic) TweenAnchor(*card, rt_targetPic->anchoredPosition(), kLiftTime);
        engine::Tweens::Scale(*card, glm::vec3(step0_scale), kLiftTime);
    }
    co_await engine::Seconds(kLiftTime);

    // The sky comes up behind it, the frame settles around it and the confetti falls.
    if (engine::ui::CanvasGroup* bg = group_bg.Get()) FadeGroup(*bg, 1, kFrameFadeTime);
    for (engine::ui::Image* frame : {img_frame.Get(), img_frameShadow.Get()})
        if (frame) TweenColor(*frame, glm::vec4(1), kFrameFadeTime);
    if (engine::ui::RectTransform* frame = rt_frame.Get()) engine::Tweens::Scale(*frame, glm::vec3(1), kSettleTime);
    // The lift's scale tween has had its full time by now, so this one takes the card from 1.02
    // down to 1.
    if (engine::ui::RectTransform* card = rt_pic.Get()) engine::Tweens::Scale(*card, glm::vec3(1), kSettleTime);
    StartCelebration();
    // Preparing the replay takes the paint off the canvas and starts its animated areas again, and an animated
    // picture's canvas shows around the card until the sky has come up over it: only then is the replay prepared.
    co_await engine::Seconds(kFrameFadeTime);
    // The callback only records the answer and touches no widget. It may come during the waits
    // below without disturbing them.
    PaintPlaybackHelper::Preprocess(picName, PaintPlaybackType::OnPaintFinish, [preparation](bool success) {
        preparation->answered = true;
        preparation->success = success;
    });
    // The fade's half second has already passed, so 1.5 of the 2 seconds of settling remain.
    co_await engine::Seconds(kSettleTime - kFrameFadeTime);

    if (engine::ui::CanvasGroup* first = group_middle_0.Get()) FadeGroup(*first, 1, kRowFadeTime);
    co_await engine::Seconds(kRowFadeTime);
    // The row takes touches only once it is fully visible. From here on skip can be tapped, even
    // while the replay is still being prepared.
    SetTouchable(group_middle_0.Get(), true);

    // The answer is a stored flag, so one that came during the earlier waits is not missed and the
    // wait ends right away.
    co_await engine::Until([preparation] { return preparation->answered; });
    if (!preparation->success) {
        // No replay to show: the picture stays on the card and the buttons come up at once.
        ShowEndRows();
        CheckToShowWaterMark();
        if (onComplete) onComplete();
        co_return;
    }

    ShowPlayback(true);
    const engine::Handle<Panel_PaintFinish> self(this);
    PaintPlaybackHelper::Play(picName, [self] {
        // If the player has already skipped, ShowEndRows has made the first row untouchable, and
        // the check below then keeps the skip from being reported and run a second time.
        if (!self) return;
        // The first replay that runs to its end switches the rows as the skip button does.
        if (Touchable(self->group_middle_0.Get())) self->OnBtnClicked_Skip();
        // Runs whether the replay reached its end alone or the rows had already been switched.
        self->CheckToShowWaterMark();
    });
    co_await engine::Seconds(kReplayHeadStart);
    if (onComplete) onComplete();
}

void Panel_PaintFinish::StartCelebration() {
    engine::Object* effect = obj_effect_0.Get();
    if (!effect) return;
    // With the window's own drawing key the confetti draws in its place among the window's graphics.
    const engine::SortKey key = PanelCanvas() ? PanelCanvas()->sortKey() : engine::SortKey{};
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>(true))
        system->sort = key;
    // Activated last, so the systems already have their sort key when they start; Reset has kept
    // the effect inactive until now.
    effect->SetActive(true);
}

// Touch switches at once while the fades take half a second, so the outgoing row cannot be tapped
// as it disappears. Turning the first row off is also the sign, read through Touchable, that the
// first replay's part is over.
void Panel_PaintFinish::ShowEndRows() {
    SetTouchable(group_middle_0.Get(), false);
    SetTouchable(group_middle_1.Get(), true);
    SetTouchable(group_down.Get(), true);
    if (engine::ui::CanvasGroup* group = group_middle_0.Get()) FadeGroup(*group, 0, kRowFadeTime);
    if (engine::ui::CanvasGroup* group = group_middle_1.Get()) FadeGroup(*group, 1, kRowFadeTime);
    if (engine::ui::CanvasGroup* group = group_down.Get()) FadeGroup(*group, 1, kRowFadeTime);
}

// Moves only rect_panel; OnAfterHide puts it back in the middle for the next show.
void Panel_PaintFinish::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::ScreenCenterToRight(rect_panel.Get(), nullptr, std::move(onComplete));
}

void Panel_PaintFinish::OnBeforeHide(const UIWindowContextData*) {
    // Set first, so that a button handler reached from any of the calls below returns without
    // acting.
    m_IsHiding = true;
    PaintPlaybackHelper::BreakAndResetPlayback();
    Panel_PaintView::HideView();
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_PaintFinish>();
    UIAdLogicCtrl::Instance().ShowBanner();
}

void Panel_PaintFinish::OnAfterHide(const UIWindowContextData*) {
    // The picture is dropped only now because the card is still visible while the window slides
    // out.
    CacheExtension::SetTexture(rimg_pic.Get(), nullptr);
    if (engine::ui::RectTransform* panel = rect_panel.Get())
        panel->SetAnchoredPosition({0, panel->anchoredPosition().y});
}

// Listeners of onBeforePaintFinishViewExit run before the close event is dispatched, so they get
// the picture's name while the window is still up.
void Panel_PaintFinish::OnBtnClicked_Finished() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::Continue);
    if (!UIBridge::onBeforePaintFinishViewExit.Empty()) {
        PaintFinishViewExitArgs exit;
        exit.picName = picName;
        UIBridge::onBeforePaintFinishViewExit.Invoke(exit);
    }
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintFinish_Close);
}

// Called by the skip button and by the end of the first replay, so an untouched replay is reported
// as skip too.
void Panel_PaintFinish::OnBtnClicked_Skip() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::skip);
    ShowEndRows();
    PaintPlaybackHelper::PlayToEnd();
}

// Replays the painting again on request. The replay button gives way to the second skip button at
// once, so it cannot be tapped again during the preparation, and the badge stays hidden until the
// replay ends or fails.
void Panel_PaintFinish::OnBtnClicked_Video() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::video);
    SetActive(obj_video.Get(), false);
    SetActive(obj_skip2.Get(), true);
    if (WaterMarkPanel* badge = m_waterMarkPanel.Get()) badge->Hide(false);
    // The previous replay has to be reset before the same helper prepares a new one.
    PaintPlaybackHelper::BreakAndResetPlayback();
    const engine::Handle<Panel_PaintFinish> self(this);
    // Copied, because the window is reused and picName may name another picture by the time the
    // answer arrives.
    const std::string picture = picName;
    PaintPlaybackHelper::Preprocess(picture, PaintPlaybackType::OnPaintFinish, [self, picture](bool success) {
        if (!self) return;
        if (!success) {
            // Nothing to replay: the still picture and the replay button come back.
            self->ShowPlayback(false);
            SetActive(self->obj_video.Get(), true);
            SetActive(self->obj_skip2.Get(), false);
            self->CheckToShowWaterMark();
            return;
        }
        self->ShowPlayback(true);
        PaintPlaybackHelper::Play(picture, [self] {
            if (!self) return;
            // The end of the replay takes the button's own path, which brings the replay button
            // back. During a hide that handler returns early.
            self->OnBtnClicked_Skip2();
            self->CheckToShowWaterMark();
        });
    });
}

// Restores the replay button without touching the rows, which ShowEndRows has already set.
void Panel_PaintFinish::OnBtnClicked_Skip2() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::skip);
    SetActive(obj_video.Get(), true);
    SetActive(obj_skip2.Get(), false);
    PaintPlaybackHelper::PlayToEnd();
}

void Panel_PaintFinish::OnBtnClicked_Save() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::save);
    OpenShareAndSave(/*share=*/false);
}

void Panel_PaintFinish::OnBtnClicked_Share() {
    if (m_IsHiding) return;
    SendPage(PageFinishProp::share);
    OpenShareAndSave(/*share=*/true);
}

void Panel_PaintFinish::OpenShareAndSave(bool share) {
    // The mark goes on unless an ad has taken it off this picture, as it stands at the moment of the tap.
    if (IHomeScreens* home = IHomeScreens::instance)
        home->ShowShareAndSaveView(picName, !DataHelper::IsPicRemoveWatermark(picName), share,
                                   LoadingController::Instance().EnterGameCustomData());
}

void Panel_PaintFinish::__OnWaterMarkClick() {
    // This click is guarded by IsLock, not by m_IsHiding as the row buttons are.
    if (IsLock()) return;
    SendPage(PageFinishProp::click_watermark);
    const auto& entry = LoadingController::Instance().EnterGameCustomData();
    // Kept in a local because its address is passed below; with no entry data a null pointer goes
    // instead.
    const FunnelEnterData funnel = entry ? entry->ToFunnel() : FunnelEnterData{};
    StatisticsHelper::ImageFunnel::CheckSendImageFunnle(StatisticsImageOperateType::click_watermark, picName,
                                                        entry ? &funnel : nullptr, 0);
    if (IHomeScreens* home = IHomeScreens::instance) home->RemoveWaterMark(picName);
}

void Panel_PaintFinish::OnPicWatermarkRemoved(const std::any& args) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // An event about a different picture is ignored as well.
    const auto* removed = std::any_cast<GameEventArgs::PicWatermarkRemovedArgs>(&args);
    if (removed && removed->picNameID == picName) CheckToShowWaterMark();
}

// Asks DataHelper anew each time, so the same call serves the end of a replay and the moment the
// mark is removed.
void Panel_PaintFinish::CheckToShowWaterMark() {
    WaterMarkPanel* badge = m_waterMarkPanel.Get();
    if (!badge) return;
    if (DataHelper::IsPicRemoveWatermark(picName))
        badge->Hide(true);
    else
        badge->Show(true);
}

} // namespace pv
