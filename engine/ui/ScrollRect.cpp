/*
 * Describes the content and the view as two min/max boxes in the viewport's space and works out
 * scrolling from the gaps between them. The pointer handlers and LateUpdate propose an anchored
 * position, correct it with CalculateOffset where the movement type asks for it, and pass it to
 * SetContentAnchoredPosition. The boxes are a snapshot, so UpdateBounds has to run before code
 * that reads them. A drag places the content directly while LateUpdate samples its velocity; after
 * the release LateUpdate spends that velocity and pulls overstepped edges back.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, ScrollRect);

namespace {

// How far an overstretched content follows the finger: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // The result stays below viewSize however far the pull goes. With a view of 100 and a pull of
    // 20 it is (1 - 1 / 1.11) * 100, about 9.9; the sign follows the pull.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Once the step has passed the target, the spring stops exactly there with no speed left, so
    // it cannot swing around the edge.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
    }
    return output;
}

} // namespace

RectTransform& ScrollRect::viewRect() const {
    // Without a viewport this object's own transform is used, and the cast is unchecked: it must
    // be a RectTransform.
    if (RectTransform* view = viewport.Get()) return *view;
    return static_cast<RectTransform&>(transform());
}

void ScrollRect::OnEnable() {
    // The first LateUpdate after enabling then only records where the content is, without an event
    // or a velocity sample from an old position.
    m_HasPrevPosition = false;
}

void ScrollRect::OnDisable() {
    // A drag cut off here does not resume: OnDrag ignores further events until another
    // OnBeginDrag.
    m_Dragging = false;
    m_Velocity = glm::vec2(0.0f);
}

void ScrollRect::UpdateBounds() {
    RectTransform& view = viewRect();
    const Rect viewLocal = view.rect();
    m_ViewMin = viewLocal.min();
    m_ViewMax = viewLocal.max();
    RectTransform* moved = content.Get();
    if (!moved) {
        // With no content both boxes are equal, so nothing oversteps and no part is hidden.
        m_ContentMin = m_ViewMin;
        m_ContentMax = m_ViewMax;
        return;
    }
    // The box starts inside out so that the first corner replaces both ends. It takes lowest()
    // because min() of a float is the smallest positive number.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : moved->GetWorldCorners()) {
        const glm::vec2 local = RectTransformUtility::WorldToLocal2D(view, glm::vec2(corner)).value_or(glm::vec2(0));
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    glm::vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    const glm::vec2 viewSize = m_ViewMax - m_ViewMin;
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - size[axis];
        if (excess > 0) {
            // The edge on the pivot's side stays put. Content 0..100 in a view 0..200 with pivot 0
            // has an excess of 100, so the center goes from 50 to 100 and the box becomes 0..200;
            // with pivot 1 it would become -100..100.
            center[axis] -= excess * (moved->pivot()[axis] - 0.5f);
            size[axis] = viewSize[axis];
        }
    }
    m_ContentMin = center - size * 0.5f;
    m_ContentMax = center + size * 0.5f;
}

// Uses the boxes of the last UpdateBounds, so `delta` must be counted from the content position
// measured then.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        const float min = m_ContentMin[axis] + delta[axis], max = m_ContentMax[axis] + delta[axis];
        // A negative minOffset is a gap at the low edge, a positive maxOffset one at the high
        // edge. View 0..100, content 0..300 and a delta of 20 put the low edge at 20, so the
        // correction is -20. Gaps up to 0.001 are ignored as rounding.
        const float maxOffset = m_ViewMax[axis] - max, minOffset = m_ViewMin[axis] - min;
        // Horizontal lists start at the left edge, vertical ones at the top edge.
        if (axis == 0) {
            if (minOffset < -0.001f)
                offset.x = minOffset;
            else if (maxOffset > 0.001f)
                offset.x = maxOffset;
        } else {
            if (maxOffset > 0.001f)
                offset.y = maxOffset;
            else if (minOffset < -0.001f)
                offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* moved = content.Get();
    if (!moved) return;
    // A locked axis keeps its present coordinate, so callers may pass a full position without
    // checking the flags.
    if (!horizontal) position.x = moved->anchoredPosition().x;
    if (!vertical) position.y = moved->anchoredPosition().y;
    if (position != moved->anchoredPosition()) {
        moved->SetAnchoredPosition(position);
        // Callers go on reading the boxes after a move, so they are measured again at once.
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Stops a running glide before the drag, so that its speed is not blended into the velocity
    // sampled during the drag.
    m_Velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    // The cursor and the content position are kept as a pair; OnDrag measures from this pair, not
    // from the previous event, so rounding does not add up over a long drag.
    m_PointerStartLocalCursor =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), data.position, data.pressEventCamera)
            .value_or(glm::vec2(0.0f));
    m_ContentStartPosition = content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!m_Dragging || !isActiveAndEnabled() || !content) return;
    auto cursor =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), data.position, data.pressEventCamera);
    if (!cursor) return;
    UpdateBounds();
    glm::vec2 position = m_ContentStartPosition + (*cursor - m_PointerStartLocalCursor);
    // The boxes belong to the current position, while `position` is counted from the drag's start;
    // the difference is what CalculateOffset needs.
    const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const glm::vec2 viewSize = m_ViewMax - m_ViewMin;
        // The offset has already put the content on the edge; taking off the smaller rubber
        // distance lets it overstep by that much. An offset of -20 in a view of 100 leaves it
        // about 9.9 past the edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity is kept, since LateUpdate continues the movement from it.
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    glm::vec2 delta = data.scrollDelta;
    // Away from the user scrolls the content down into view from above, as lists do.
    delta.y = -delta.y;
    // With one axis enabled, the stronger wheel direction drives it. On a vertical list a wheel
    // delta of (3, 1) becomes (3, -1) after the flip and then (0, 3).
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    glm::vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only the clamped type is limited here; an elastic content may overstep and is brought back
    // by LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* moved = content.Get();
    if (!moved) return;
    UpdateBounds();
    const float deltaTime = Time::unscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!m_Dragging && (offset != glm::vec2(0.0f) || m_Velocity != glm::vec2(0.0f)) && deltaTime > 0) {
        glm::vec2 position = moved->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring starts from the current velocity, so content flung past an edge slows
            // down and returns instead of stopping dead. An axis within its edges takes the
            // inertia branch.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = m_Velocity[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, deltaTime);
                if (std::abs(speed) < 1) speed = 0;
                m_Velocity[axis] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate: at 0.135, a speed of
                // 1000 is 135 after one second, in however many frames.
                m_Velocity[axis] *= std::pow(decelerationRate, deltaTime);
                // Decay alone only approaches zero; cutting off below one unit per second lets the
                // movement end.
                if (std::abs(m_Velocity[axis]) < 1) m_Velocity[axis] = 0;
                position[axis] += m_Velocity[axis] * deltaTime;
            } else {
                m_Velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - moved->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && inertia && deltaTime > 0 && m_HasPrevPosition) {
        const glm::vec2 newVelocity = (moved->anchoredPosition() - m_PrevPosition) / deltaTime;
        // Blends in the newest speed by ten times the frame time: a frame of 0.02 s counts for 20
        // percent, one of 0.1 s or more replaces the old value. One jerky frame therefore does not
        // decide the throw.
        m_Velocity = glm::mix(m_Velocity, newVelocity, std::min(deltaTime * 10, 1.0f));
    }
    if (!m_HasPrevPosition || moved->anchoredPosition() != m_PrevPosition) {
        if (m_HasPrevPosition) onValueChanged.Invoke(normalizedPosition());
        // Read again after the event, so a move made by a listener counts as seen and does not
        // raise another event next frame.
        m_PrevPosition = moved->anchoredPosition();
        m_HasPrevPosition = true;
    }
}

glm::vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    glm::vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The length of content that does not fit. View 0..100 and content -50..250 hide 200, and
        // the result is 50 / 200 = 0.25.
        const float hidden = (m_ContentMax[axis] - m_ContentMin[axis]) - (m_ViewMax[axis] - m_ViewMin[axis]);
        if (hidden <= 0)
            result[axis] = m_ViewMin[axis] > m_ContentMin[axis] ? 1.0f : 0.0f;
        else
            result[axis] = (m_ViewMin[axis] - m_ContentMin[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* moved = content.Get();
    if (!moved) return;
    UpdateBounds();
    const float hidden = (m_ContentMax[axis] - m_ContentMin[axis]) - (m_ViewMax[axis] - m_ViewMin[axis]);
    // The inverse of normalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's. The value is not limited to 0..1.
    const float targetMin = m_ViewMin[axis] - value * hidden;
    glm::vec2 position = moved->anchoredPosition();
    const float shift = targetMin - m_ContentMin[axis];
    if (std::abs(shift) <= 0.01f) return;
    position[axis] += shift;
    // Sets the position directly, so neither the horizontal and vertical flags nor an override of
    // SetContentAnchoredPosition plays a part.
    moved->SetAnchoredPosition(position);
    m_Velocity[axis] = 0;
    UpdateBounds();
}

void ScrollRect::Describe(Fields& fields) {
    // Only the settings are listed; the velocity, the drag state and onValueChanged are left out.
    fields("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical)(
        "movementType", movementType)("elasticity", elasticity)("inertia", inertia)(
        "decelerationRate", decelerationRate)("scrollSensitivity", scrollSensitivity);
}

} // namespace engine::ui
