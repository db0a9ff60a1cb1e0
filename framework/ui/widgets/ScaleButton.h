#pragma once

// The game's buttons. A ScaleButton shrinks while pressed and springs back on release, with its followers; clicks
// closer together than its cooldown are refused, every click asks for the click sound (refused ones too), and a
// click that arrives while the release animation runs is held until it ends. LongPressScaleButton also reports a
// press held for `interval` seconds; SoundButton plays a named sound and clicks, at once or after a delay;
// ClickSoundExtra plays a sound on every click on its object. Main thread only.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/ui/Button.h"

namespace pv {

class ScaleButton : public engine::ui::Button {
public:
    float m_clickTweenDownTime = 0.1f;
    float m_clickTweenUpTime = 0.05f;
    float m_clickScale = 0.9f;
    /// What is scaled; the button's own transform when not set.
    engine::Handle<engine::Transform> tran_scale;
    float m_delayDoAnimation = 0;
    float m_clickCD = 0.5f;
    float lastClickTime = 0;

    std::vector<engine::Handle<ScaleButton>>& FollowList() { return _followList; }
    void SetFollowList(std::vector<engine::Handle<ScaleButton>> list) { _followList = std::move(list); }

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
    void OnPointerClick(engine::ui::PointerEventData& data) override;

    void OnTouchBegin();
    void OnTouchEnd();
    void PlayPointDownAnimation(float delay);
    void PlayPointUpAnimation();
    void KillPointerDownTweener();
    void KillPointerUpTweener();
    /// Accepts a click at least `m_clickCD` seconds of game time after the last accepted one.
    bool CheckClickCD();
    bool IsTouching() const { return m_isTouch; }
    /// The release animation is running.
    bool IsReleasing() const;

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;

private:
    engine::Transform& Scaled();
    engine::Tween& ScaleTo(glm::vec3 to, float duration, float delay);
    engine::Routine HeldClick();

    bool m_isTouch = false;
    engine::Handle<engine::Tween> m_pointerDownTweener;
    engine::Handle<engine::Tween> m_pointerUpTweener;
    glm::vec3 m_originScale{1};
    std::vector<engine::Handle<ScaleButton>> _followList;
};

class LongPressScaleButton : public ScaleButton {
public:
    bool enable_longPress = true;
    float timer = 0;
    float interval = 0.4f;
    engine::Delegate<void()> onTriggerLongPressHandler;
    bool isStart = false;

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
    void OnPointerExit(engine::ui::PointerEventData& data) override;
    void StartCheck() {
        isStart = true;
        timer = 0;
    }
    void StopCheck() { isStart = false; }

    void Describe(engine::Fields& fields) override;

protected:
    void Update() override;
};

class AudioScaleButton : public ScaleButton {
public:
    void OnPointerClick(engine::ui::PointerEventData& data) override { ScaleButton::OnPointerClick(data); }
};

class ScaleAudioButton : public ScaleButton {
public:
    void OnPointerClick(engine::ui::PointerEventData& data) override { ScaleButton::OnPointerClick(data); }
};

class SoundButton : public engine::ui::Button {
public:
    std::string soundName = "UI_Click_Button";
    float delayDoAction = 0;

    void OnPointerClick(engine::ui::PointerEventData& data) override;
    void Describe(engine::Fields& fields) override;
};

/// Not a button: plays its sound on every click on its object and leaves the click to the button there.
class ClickSoundExtra : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::string soundName = "UI_Click_Button";
    void SetSoundName(std::string name) { soundName = std::move(name); }
    void OnPointerClick(engine::ui::PointerEventData& data) override;
    void Describe(engine::Fields& fields) override;
};

} // namespace pv
