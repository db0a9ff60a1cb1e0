/*
 * Puts each settings row's stored state on screen and passes its clicks on. A click travels from
 * the button to the delegate the owner assigned; the row never flips itself, so the look changes
 * when the owner calls SetStatus. The switch row keeps the state and leaves the drawing to its
 * toggle, while the plain row just swaps two objects.
 */
#include "game/screens/settings/SettingItems.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, SettingItemToggle);
ENGINE_REGISTER_CLASS(engine::Component, PaintSettingItem);
ENGINE_REGISTER_CLASS(engine::Component, SimpleSettingItem);

void SettingItemToggle::Describe(engine::Fields& fields) {
    fields("enablePanel", enablePanel)("disablePanel", disablePanel)("circleIcon", circleIcon);
}

// The two panels get complementary alphas and the knob mirrors around x = 0: true gives 1, 0 and x
// = 50, false gives 0, 1 and x = -50.
void SettingItemToggle::SetStatus(bool status, bool ani) {
    // Must come first: a sequence still running from an earlier call would go on writing alphas
    // and positions over the values set below.
    engine::Tweens::CompleteTarget(this);
    const float onAlpha = status ? 1.0f : 0.0f;
    const glm::vec2 knob{status ? kKnobX : -kKnobX, 0};
    if (!ani) {
        if (enablePanel) enablePanel->alpha = onAlpha;
        if (disablePanel) disablePanel->alpha = 1.0f - onAlpha;
        if (circleIcon) circleIcon->SetAnchoredPosition(knob);
        return;
    }
    const engine::Handle<engine::Tracked> owner(this);
    engine::Sequence& seq = engine::Tweens::NewSequence();
    // Ties the sequence to this toggle, which is how CompleteTarget(this) finds it on the next
    // call.
    seq.SetTarget(owner);
    // The tweens outlive this call, so their lambdas hold copies of the handles and test them at
    // each step; a panel destroyed midway is skipped.
    const auto fade = [&](const engine::Handle<engine::ui::CanvasGroup>& group, float to) -> engine::Tween& {
        auto& tween = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                                [group](const float& a) {
                                                    if (group) group->alpha = a;
                                                },
                                                to, kSeconds);
        return tween;
    };
    seq.Join(fade(enablePanel, onAlpha));
    seq.Join(fade(disablePanel, 1.0f - onAlpha));
    const engine::Handle<engine::ui::RectTransform> icon = circleIcon;
    seq.Join(engine::Tweens::To<glm::vec2>([icon] { return icon ? icon->anchoredPosition() : glm::vec2(0); },
                                           [icon](const glm::vec2& p) {
                                               if (icon) icon->SetAnchoredPosition(p);
                                           },
                                           knob, kSeconds));
}

void PaintSettingItem::Describe(engine::Fields& fields) {
    fields("btn", btn)("itemToggle", itemToggle);
}

void PaintSettingItem::Awake() {
    if (engine::ui::Button* button = btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &PaintSettingItem::OnClick));
}

// Without a handler the click does nothing, and m_status stays as it was.
void PaintSettingItem::OnClick() {
    if (btnHandler) btnHandler();
}

void PaintSettingItem::SetStatus(bool status, bool ani) {
    // Stored before the animation starts, so Status() returns the new value while the knob is
    // still moving, and also when no toggle is set.
    m_status = status;
    if (SettingItemToggle* toggle = itemToggle.Get()) toggle->SetStatus(status, ani);
}

void SimpleSettingItem::Describe(engine::Fields& fields) {
    fields("canvasGroup", canvasGroup)("btn", btn)("disableObj", disableObj)("ableObj", ableObj);
}

void SimpleSettingItem::OnInit() {
    if (engine::ui::Button* button = btn.Get())
        button->onClick.Add(engine::Delegate<void()>(this, &SimpleSettingItem::OnClick));
}

void SimpleSettingItem::OnClick() {
    if (onClickHandle) onClickHandle();
}

// Exactly one of the two objects is active afterwards if both are set; a missing one is skipped.
void SimpleSettingItem::SetStatus(bool enable) {
    if (ableObj) ableObj->SetActive(enable);
    if (disableObj) disableObj->SetActive(!enable);
}

} // namespace pv
