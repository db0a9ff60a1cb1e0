#pragma once

// Button: a control that clicks. It tints its target graphic by state (normal, pressed, disabled) and calls onClick
// on a click, when it is interactable and no CanvasGroup above it turns interaction off. Every click of every button
// also reaches `onAnyClick` first (the game's click sound). Main thread only.

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class Graphic;

ENGINE_ENUM(Transition, int, None = 0, ColorTint = 1)

/// The base of controls: interactable state and the colour tint of the target graphic.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    /// The graphic that is tinted: the first graphic on this object when not set.
    Handle<Graphic> targetGraphic;
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable, and every CanvasGroup above allows it.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void Describe(Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ApplyTint();

private:
    bool m_Pressed = false, m_Inside = false;
    bool m_LastInteractable = true;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    DelegateList<void()> onClick;
    /// Every button's click, before its own handlers.
    static inline DelegateList<void(Button&)> onAnyClick;

    void OnPointerClick(PointerEventData& data) override;
    /// Clicks as a tap would, when interactable.
    void Press();
};

} // namespace engine::ui
