#include "game/paintview/view/Panel_Loading.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/ui/widgets/UIAdaptor.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/services/ads/UIAdLogicCtrl.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_Loading);

void Panel_Loading::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_root", rect_root)("slider", slider)("lb_percent", lb_percent)("lb_networkTip", lb_networkTip)(
        "btn_back", btn_back)("group_content", group_content);
}

void Panel_Loading::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top2;
    property.bgMaskMode = UIWindowBgMaskMode::Normal;
}

void Panel_Loading::OnInit() {
    if (engine::ui::Button* back = btn_back.Get()) back->onClick.Add(Action(this, &Panel_Loading::OnBackClicked));
}

void Panel_Loading::OnBackClicked() {
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_Back);
}

void Panel_Loading::OnFinishLoad() {
    if (haveSendProgressEndEvent) return;
    haveSendProgressEndEvent = true;
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_Finished);
}

void Panel_Loading::OnBeforeShow(const UIWindowContextData* showData) {
    curState = Panel_LoadingState::Begin;
    m_isNetworkSlow = false;
    ShowBackAndTip(false);
    StopSlowRoutine();
    if (SliceSlider* bar = slider.Get()) bar->SetValue(0);
    if (engine::ui::CanvasGroup* group = group_content.Get()) group->alpha = 1;
    auto& book = GameEvetnCtrl::Instance();
    book.RegistEvent<Panel_Loading>(GameEventType::Paint_UI_DisplayShowProcess_,
                                    EventHandler(this, &Panel_Loading::OnDisplayProgress));
    book.RegistEvent<Panel_Loading>(GameEventType::Paint_UI_LoadingWindow_ChangeState_Process,
                                    EventHandler(this, &Panel_Loading::OnProcessStarted));
    UIAdLogicCtrl::Instance().HideBanner();
    openTime = engine::Time::time();
    haveSendProgressEndEvent = false;
    m_RealAct = showData && showData->ContainsActionKey("RealAct") ? showData->GetAction("RealAct") : Action();
    CoroutineController::DelayDoAction(
        0.35f,
        Action::Bind(this, [] { GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_StartAnimation); }));
}

void Panel_Loading::OnAfterShow(const UIWindowContextData*) {
    m_SlowRoutine = CoroutineController::DelayDoAction(
        kSlowNetworkSeconds, Action::Bind(this, [this] { ChangeState(Panel_LoadingState::LowConnect); }));
    if (Action act = std::exchange(m_RealAct, {})) act();
}

void Panel_Loading::OnAfterHide(const UIWindowContextData*) {
    StopSlowRoutine();
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_Loading>();
    UIAdLogicCtrl::Instance().ShowBanner();
    if (Action hide = std::exchange(onHideHandler, {})) hide();
}

void Panel_Loading::StopSlowRoutine() {
    m_SlowRoutine.Stop();
    m_SlowRoutine = {};
}

void Panel_Loading::ShowBackAndTip(bool show) {
    if (btn_back) btn_back->gameObject().SetActive(show);
    if (lb_networkTip) lb_networkTip->gameObject().SetActive(show);
}

void Panel_Loading::ChangeState(Panel_LoadingState state) {
    if (state == curState) return;
    curState = state;
    switch (state) {
    case Panel_LoadingState::Begin:
        ShowBackAndTip(false);
        m_isNetworkSlow = false;
        break;
    case Panel_LoadingState::LowConnect:
        ShowBackAndTip(true);
        m_isNetworkSlow = true;
        break;
    case Panel_LoadingState::GameReady:
    case Panel_LoadingState::AutoClose:
        StopSlowRoutine();
        ShowBackAndTip(false);
        break;
    }
}

void Panel_Loading::SetProgress(float progress) {
    if (engine::ui::Label* label = lb_percent.Get())
        label->SetText(std::to_string(static_cast<int>(std::nearbyint(progress * 100))) + "%");
    if (SliceSlider* bar = slider.Get()) bar->SetValue(progress);
    if (progress > 0.99999f) OnFinishLoad();
}

void Panel_Loading::OnDisplayProgress(const std::any& args) {
    if (const auto* show = std::any_cast<GameEventArgs::Paint_UI_DisplayShowProcess>(&args)) SetProgress(show->value);
}

void Panel_Loading::OnProcessStarted(const std::any&) {
    ChangeState(Panel_LoadingState::GameReady);
}

void Panel_Loading::SetAutoClose(Action onHideAct) {
    if (onHideAct) onHideHandler = std::move(onHideAct);
    if (engine::Time::time() - openTime > minShowTime)
        Hide();
    else
        ChangeState(Panel_LoadingState::AutoClose);
}

void Panel_Loading::OnUpdate() {
    if (curState != Panel_LoadingState::AutoClose || !IsShown() || IsLock()) return;
    if (engine::Time::time() - openTime <= minShowTime) return;
    openTime = engine::Time::time() + minShowTime;
    Hide();
}

void Panel_Loading::OnAndroidBackDown() {
    if (m_isNetworkSlow) OnBackClicked();
}

void Panel_Loading::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::ScreenRightToCenter(rect_root.Get(), nullptr, std::move(onComplete));
}

void Panel_Loading::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    engine::ui::CanvasGroup* group = group_content.Get();
    if (!manager || !manager->IsWindowShown<Panel_PaintView>() || !group) {
        if (onComplete) onComplete();
        return;
    }
    const engine::Handle<engine::ui::CanvasGroup> handle(group);
    auto& fade = engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 0.0f; },
                                           [handle](const float& a) {
                                               if (handle) handle->alpha = a;
                                           },
                                           0.0f, 0.3f);
    fade.SetTarget(engine::Handle<engine::Tracked>(this));
    fade.OnComplete(engine::TweenCallback([onComplete] {
        if (onComplete) onComplete();
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_AnimationEnd);
    }));
}

} // namespace pv
