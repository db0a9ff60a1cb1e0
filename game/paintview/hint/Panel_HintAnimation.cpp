#include "game/paintview/hint/Panel_HintAnimation.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/util/StaticToolUI.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_HintAnimation);

namespace {

engine::Tweener<glm::vec2>& MoveAnchored(engine::ui::RectTransform& rect, glm::vec2 to, float seconds) {
    const engine::Handle<engine::ui::RectTransform> handle(&rect);
    auto& tween = engine::Tweens::To<glm::vec2>([handle] { return handle ? handle->anchoredPosition() : glm::vec2(0); },
                                                [handle](const glm::vec2& at) {
                                                    if (handle) handle->SetAnchoredPosition(at);
                                                },
                                                to, seconds);
    tween.SetTarget(handle);
    return tween;
}

} // namespace

void Panel_HintAnimation::ShowView(Action doAct) {
    const UIWindowContextData context("hint", std::any(std::move(doAct)));
    UIManager::Instance().ShowWindow<Panel_HintAnimation>(&context);
}

void Panel_HintAnimation::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_hint", rect_hint)("img_hint", img_hint);
}

void Panel_HintAnimation::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top3;
    property.bgMaskMode = UIWindowBgMaskMode::None;
    property.allowBecomeTopWindow = false;
}

void Panel_HintAnimation::OnBeforeShow(const UIWindowContextData* showData) {
    const Action* action = showData ? std::any_cast<Action>(&showData->data) : nullptr;
    act_do = action ? *action : Action();
    Reset();
}

void Panel_HintAnimation::Reset() {
    if (engine::ui::RectTransform* icon = rect_hint.Get()) {
        engine::Tweens::KillTarget(icon);
        icon->SetLocalScale({0, 0, 0});
        icon->SetAnchoredPosition(kStartPosition);
    }
    waitforTargetPosFill = true;
}

void Panel_HintAnimation::OnAfterShow(const UIWindowContextData*) {
    m_Animation.Stop();
    m_Animation = StartRoutine(DoAnimation(Action::Bind(this, [this] { Hide(); })));
}

void Panel_HintAnimation::OnBeforeHide(const UIWindowContextData*) {
    m_Animation.Stop();
}

void Panel_HintAnimation::SetTargetPos(glm::vec3 pos) {
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    const engine::Camera* uiCamera = manager && manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
    const glm::vec2 screen = StaticToolUI::WorldToScreen(engine::Camera::main(), pos);
    targetpos = glm::vec3(StaticToolUI::ScreenToCanvas(uiCamera, screen), 0);
    waitforTargetPosFill = false;
}

engine::Routine Panel_HintAnimation::DoAnimation(Action finish) {
    if (engine::ui::RectTransform* icon = rect_hint.Get()) {
        MoveAnchored(*icon, {0, 0}, 0.15f);
        engine::Tweens::Scale(*icon, {2.5f, 2.5f, 1}, 0.15f).SetEase(engine::Ease::OutBack);
    }
    co_await engine::Seconds(0.15f);
    if (act_do) act_do();
    co_await engine::Seconds(0.3f);
    if (engine::ui::RectTransform* icon = rect_hint.Get()) engine::Tweens::Scale(*icon, {0, 0, 0}, 0.3f);
    co_await engine::Until([this] { return !waitforTargetPosFill; });
    if (engine::ui::RectTransform* icon = rect_hint.Get()) {
        auto arrived = std::make_shared<bool>(false);
        MoveAnchored(*icon, glm::vec2(targetpos), 0.3f).OnKill(engine::TweenCallback([arrived] { *arrived = true; }));
        co_await engine::Until([arrived] { return *arrived; });
    }
    if (finish) finish();
}

} // namespace pv
