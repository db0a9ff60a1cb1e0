/*
 * Turns pointer events into scale animations, cooldown-checked clicks, long-press reports and
 * sounds. A press starts the shrink tween and a release the spring-back tween, on the button and
 * its active followers, and starting either one kills both earlier tweens because they drive the
 * same scale. A click goes straight to the base button when no release tween is playing; otherwise
 * a routine waits for the tween and then fires onClick. The long-press variant runs a timer in
 * Update beside all this, while SoundButton and ClickSoundExtra use none of the scaling.
 */
#include "framework/ui/widgets/ScaleButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/media/AudioDevice.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CoroutineController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ScaleButton);
ENGINE_REGISTER_CLASS(engine::Component, LongPressScaleButton);
ENGINE_REGISTER_CLASS(engine::Component, AudioScaleButton);
ENGINE_REGISTER_CLASS(engine::Component, ScaleAudioButton);
ENGINE_REGISTER_CLASS(engine::Component, SoundButton);
ENGINE_REGISTER_CLASS(engine::Component, ClickSoundExtra);

namespace {

// The handle may be empty or its tween already gone, in which case only the handle is cleared.
void Kill(engine::Handle<engine::Tween>& tween) {
    if (engine::Tween* running = tween.Get()) running->Kill(false);
    tween = nullptr;
}

} // namespace

void ScaleButton::Describe(engine::Fields& fields) {
    Button::Describe(fields);
    fields("m_clickTweenDownTime", m_clickTweenDownTime)("m_clickTweenUpTime", m_clickTweenUpTime)(
        "m_clickScale", m_clickScale)("tran_scale", tran_scale)("m_delayDoAnimation", m_delayDoAnimation)(
        "m_clickCD", m_clickCD)("_followList", _followList);
}

void ScaleButton::Awake() {
    Button::Awake();
    // Both animations aim at values derived from this resting scale, so it has to be taken before
    // any tween changes the transform.
    m_originScale = Scaled().localScale();
    transition = engine::ui::Transition::None;
}

engine::Transform& ScaleButton::Scaled() {
    if (!tran_scale) tran_scale = &transform();
    return *tran_scale;
}

engine::Tween& ScaleButton::ScaleTo(glm::vec3 to, float duration, float delay) {
    engine::Tween& tween = engine::Tweens::Scale(Scaled(), to, duration);
    if (delay > 0) tween.SetDelay(delay);
    return tween;
}

bool ScaleButton::IsReleasing() const {
    const engine::Tween* tween = m_pointerUpTweener.Get();
    return tween && tween->IsPlaying();
}

void ScaleButton::KillPointerDownTweener() {
    Kill(m_pointerDownTweener);
}

void ScaleButton::KillPointerUpTweener() {
    Kill(m_pointerUpTweener);
}

void ScaleButton::PlayPointDownAnimation(float delay) {
    KillPointerUpTweener();
    KillPointerDownTweener();
    // The target comes from the resting scale, not the current one, so quick repeated presses do
    // not compound: at rest scale 1 and m_clickScale 0.9, a second press still aims at 0.9, not
    // 0.81.
    m_pointerDownTweener = &ScaleTo(m_originScale * m_clickScale, m_clickTweenDownTime, delay);
}

void ScaleButton::PlayPointUpAnimation() {
    KillPointerDownTweener();
    KillPointerUpTweener();
    m_pointerUpTweener = &ScaleTo(m_originScale, m_clickTweenUpTime, 0);
}

void ScaleButton::OnTouchBegin() {
    m_isTouch = true;
    PlayPointDownAnimation(m_delayDoAnimation);
    // Followers get the animation only, not OnTouchBegin. Their own follow lists are therefore not
    // walked, and two buttons that follow each other cannot recurse. Each one shrinks by its own
    // m_clickScale, but after this button's delay.
    for (const auto& follower : _followList) {
        if (ScaleButton* button = follower.Get(); button && button->gameObject().activeInHierarchy())
            button->PlayPointDownAnimation(m_delayDoAnimation);
    }
}

void ScaleButton::OnTouchEnd() {
    PlayPointUpAnimation();
    m_isTouch = false;
    for (const auto& follower : _followList) {
        if (ScaleButton* button = follower.Get(); button && button->gameObject().activeInHierarchy())
            button->PlayPointUpAnimation();
    }
}

void ScaleButton::OnPointerDown(engine::ui::PointerEventData& data) {
    if (!interactable) return;
    Button::OnPointerDown(data);
    OnTouchBegin();
}

void ScaleButton::OnPointerUp(engine::ui::PointerEventData& data) {
    // Tests the recorded press rather than interactable, so a button disabled while held down
    // still springs back, and a release without an accepted press does nothing.
    if (!m_isTouch) return;
    Button::OnPointerUp(data);
    OnTouchEnd();
}

bool ScaleButton::CheckClickCD() {
    const float now = engine::Time::time();
    // A refused click leaves lastClickTime alone, so tapping during the cooldown does not extend
    // it. With m_clickCD 0.5 and a click accepted at 10.0, one at 10.3 is refused and one at 10.5
    // passes.
    if (now - lastClickTime < m_clickCD) return false;
    lastClickTime = now;
    return true;
}

void ScaleButton::OnPointerClick(engine::ui::PointerEventData& data) {
    AppEventManager::DispatchEvent(AppEventType::RequestPlayBtnSound);
    if (!IsReleasing()) {
        if (CheckClickCD()) Button::OnPointerClick(data);
        return;
    }
    StartRoutine(HeldClick());
}

// Calls onClick directly, so no event data has to stay alive across frames. The cooldown is
// checked after the wait, which means that of several clicks held during one release, the first to
// resume uses up the cooldown for the others.
engine::Routine ScaleButton::HeldClick() {
    // The click lands once the button has sprung back.
    while (IsReleasing())
        co_await engine::NextFrame();
    if (CheckClickCD()) onClick.Invoke();
}

void LongPressScaleButton::Describe(engine::Fields& fields) {
    ScaleButton::Describe(fields);
    fields("enable_longPress", enable_longPress)("interval", interval);
}

void LongPressScaleButton::OnPointerDown(engine::ui::PointerEventData& data) {
    ScaleButton::OnPointerDown(data);
    if (interactable && enable_longPress) StartCheck();
}

void LongPressScaleButton::OnPointerUp(engine::ui::PointerEventData& data) {
    ScaleButton::OnPointerUp(data);
    if (interactable) StopCheck();
}

void LongPressScaleButton::OnPointerExit(engine::ui::PointerEventData& data) {
    ScaleButton::OnPointerExit(data);
    if (interactable) StopCheck();
}

void LongPressScaleButton::Update() {
    ScaleButton::Update();
    if (!isStart) return;
    timer += engine::Time::deltaTime();
    if (timer >= interval) {
        // Cleared before the handler runs, so one press reports once, and a handler that calls
        // StartCheck keeps its restarted timer.
        isStart = false;
        if (onTriggerLongPressHandler) onTriggerLongPressHandler();
    }
}

void SoundButton::Describe(engine::Fields& fields) {
    Button::Describe(fields);
    fields("soundName", soundName)("delayDoAction", delayDoAction);
}

void SoundButton::OnPointerClick(engine::ui::PointerEventData& data) {
    // The sound plays at the click itself even when the action is delayed.
    if (!soundName.empty()) SoundManager::Instance().PlaySound2D(soundName, 1.0f);
    if (delayDoAction > 0) {
        CoroutineController::DelayDoAction(delayDoAction, engine::Delegate<void()>::Bind(this, [this] {
                                               // The delayed click builds its own event data,
                                               // because the reference passed in belongs to the
                                               // caller and may be gone by then.
                                               engine::ui::PointerEventData later;
                                               Button::OnPointerClick(later);
                                           }));
        return;
    }
    Button::OnPointerClick(data);
}

void ClickSoundExtra::Describe(engine::Fields& fields) {
    fields("soundName", soundName);
}

void ClickSoundExtra::OnPointerClick(engine::ui::PointerEventData&) {
    SoundManager::Instance().PlaySound2D(soundName, 1.0f);
}

} // namespace pv
