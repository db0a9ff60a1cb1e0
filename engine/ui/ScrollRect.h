#pragma once

// ScrollRect: moves a content rectangle inside a viewport by dragging and by the wheel, on the horizontal axis, the
// vertical axis or both, with inertia after a release and elastic (or clamped) edges. The content is a child of the
// viewport (or of the scroll rectangle itself when there is no viewport) and moves by its anchored position. Made to
// be derived from: the drag, scroll and late-update steps are virtual and derived lists call these versions.
// Positions of pointer events are screen pixels; everything else is in the viewport's units. Main thread only.

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_ENUM(MovementType, int, Unrestricted = 0, Elastic = 1, Clamped = 2)

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    /// None: this object's rectangle.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds an elastic edge takes to bring the content back (roughly).
    float elasticity = 0.1f;
    bool inertia = true;
    /// The part of the velocity left after one second.
    float decelerationRate = 0.135f;
    /// Units of movement per pixel of wheel.
    float scrollSensitivity = 1.0f;
    /// The normalised position, after every frame in which the content moved.
    DelegateList<void(glm::vec2)> onValueChanged;

    /// Units per second.
    glm::vec2 velocity() const { return m_Velocity; }
    void SetVelocity(glm::vec2 value) { m_Velocity = value; }
    void StopMovement() { m_Velocity = glm::vec2(0.0f); }

    /// 0 at the left (bottom) end of the content, 1 at the right (top) end.
    glm::vec2 normalizedPosition();
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetNormalizedPosition(glm::vec2 value);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    RectTransform& viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void Describe(Fields& fields) override;

protected:
    /// Inertia and the elastic edges, then the velocity while dragging and onValueChanged.
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void SetContentAnchoredPosition(glm::vec2 position);
    /// Measures the content and the view in the viewport's space.
    void UpdateBounds();
    /// How far the content must move to stop overstepping the view when moved by `delta`.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetNormalizedPosition(float value, int axis);

    bool m_Dragging = false;
    glm::vec2 m_Velocity{0.0f};
    /// Min and max corners in the viewport's space.
    glm::vec2 m_ViewMin{0.0f}, m_ViewMax{0.0f}, m_ContentMin{0.0f}, m_ContentMax{0.0f};
    glm::vec2 m_PointerStartLocalCursor{0.0f};
    glm::vec2 m_ContentStartPosition{0.0f};
    glm::vec2 m_PrevPosition{0.0f};
    bool m_HasPrevPosition = false;
};

} // namespace engine::ui
