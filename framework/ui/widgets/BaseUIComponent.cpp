/*
 * Runs the show and hide sequences of a screen part: the before hook, the change of the active
 * state, an animation if there is one, the after hook and last the caller's callback. The base
 * hooks take the lock before and drop it after, so the lock spans the whole animation. Whether
 * there is an animation is found at run time by casting the component itself.
 */
#include "framework/ui/widgets/BaseUIComponent.h"

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace pv {

engine::ui::RectTransform* BaseUIComponent::rectTransform() {
    // The flag remembers that the cast was tried, so an object without a rectangle is not cast
    // again on each call.
    if (!m_rectLooked) {
        m_rectLooked = true;
        m_rectTransform = dynamic_cast<engine::ui::RectTransform*>(&transform());
    }
    return m_rectTransform.Get();
}

bool BaseUIComponent::isShown() const {
    return gameObject().activeSelf();
}

void BaseUIComponent::Init() {
    if (m_isInit) return;
    // The flag is set only after OnInit returns, so OnInit must not call Init itself.
    OnInit();
    m_isInit = true;
}

void BaseUIComponent::SetActive(bool active, bool isAnimate) {
    if (active)
        Show(isAnimate);
    else
        Hide(isAnimate);
}

void BaseUIComponent::Show(bool isAnimate) {
    if (isAnimate) return Show(Action());
    OnBeforeShow();
    gameObject().SetActive(true);
    OnAfterShow();
}

void BaseUIComponent::Show(Action onFinish) {
    OnBeforeShow();
    // The object is activated before the enter animation starts, so that the animation can be
    // seen.
    gameObject().SetActive(true);
    if (auto* animation = dynamic_cast<IUIComponentAnimation*>(this)) {
        animation->EnterAnimation(Action::Bind(this, [this, onFinish = std::move(onFinish)] {
            OnAfterShow();
            if (onFinish) onFinish();
        }));
        return;
    }
    OnAfterShow();
    if (onFinish) onFinish();
}

void BaseUIComponent::Hide(bool isAnimate) {
    if (isAnimate) return Hide(Action());
    OnBeforeHide();
    gameObject().SetActive(false);
    OnAfterHide();
}

void BaseUIComponent::Hide(Action onFinish) {
    OnBeforeHide();
    // Deactivation is part of the finish step, so the object stays visible until the exit
    // animation calls back; without an animation it runs at once.
    auto finish = [this, onFinish = std::move(onFinish)] {
        gameObject().SetActive(false);
        OnAfterHide();
        if (onFinish) onFinish();
    };
    if (auto* animation = dynamic_cast<IUIComponentAnimation*>(this)) {
        animation->ExitAnimation(Action::Bind(this, std::move(finish)));
        return;
    }
    finish();
}

void BaseUIComponent::OnRelease() {
    engine::Destroy(&gameObject());
}

} // namespace pv
