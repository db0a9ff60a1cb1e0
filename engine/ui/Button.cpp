/*
 * Turns pointer events and group state into a control's tint, and clicks into callbacks. Pointer
 * handlers and Update lead to ApplyTint, which picks one colour from the flags and IsInteractable.
 * Clicks go through Press, which tests the state itself, so code can call it directly.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Button);

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Transform* at = &transform(); at; at = at->parent()) {
        for (CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            // This group has allowed input and ends the walk, so a group higher up that forbids it
            // no longer matters.
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Handle<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    m_Pressed = m_Inside = false;
    ApplyTint();
}

void Selectable::Update() {
    // A group above may change without telling its controls.
    if (IsInteractable() != m_LastInteractable) ApplyTint();
}

void Selectable::ApplyTint() {
    // Stored before the early return; otherwise a control without a graphic could make Update call
    // this every frame.
    m_LastInteractable = IsInteractable();
    Graphic* graphic = targetGraphic.Get();
    if (!graphic || transition != Transition::ColorTint) return;
    if (!m_LastInteractable)
        graphic->tint = disabledColor;
    else if (m_Pressed && m_Inside)
        graphic->tint = pressedColor;
    else
        graphic->tint = normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_Pressed = m_Inside = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // No interactable test: a control turned off while held must still drop its press.
    m_Pressed = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_Inside = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_Inside = false;
    ApplyTint();
}

void Selectable::Describe(Fields& fields) {
    fields("interactable", interactable)("transition", transition)("targetGraphic", targetGraphic)(
        "normalColor", normalColor)("pressedColor", pressedColor)("disabledColor", disabledColor);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // A handler of onAnyClick may destroy this button; onClick is a member and must not be touched
    // then.
    Handle<Button> alive(this);
    onAnyClick.Invoke(*this);
    if (alive) onClick.Invoke();
}

} // namespace engine::ui
