/*
 * Derives a UI object's rectangle and local position from its anchors, pivot, anchored position
 * and size delta, lazily on a read and at once in a setter. Reads go through Validate, which
 * either accepts the cached m_Synced values or runs Check, climbing through ParentRect before Sync
 * writes the position. Setters validate first, change a field, Sync against the cached parent
 * rectangle, then let Changed carry a new size down to the children. The shared s_Generation
 * counter outdates earlier checks when a rectangle may have changed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FastCast.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, RectTransform);

// rect() validates the parent first, so this call is what climbs the tree. With no rectangle
// above, the zero result leaves the size equal to the size delta.
Rect RectTransform::ParentRect() const {
    if (auto* parentRect = FastCast<RectTransform>(parent())) return parentRect->rect();
    return {};
}

void RectTransform::Validate() const {
    // The counter catches changes higher in the tree; the comparisons catch changes to this
    // object's own shape or position, which need not touch the counter.
    if (m_CheckedAt == s_Generation && m_CheckedParent == parent() && localPosition() == m_SyncedLocal &&
        Current() == m_SyncedShape)
        return;
    Check();
    // A root's rectangle follows the screen, which it is asked about each time.
    const Transform* under = parent();
    m_CheckedParent = FastCast<const RectTransform>(under) ? under : nullptr;
    // Stamped after Check, since Sync may advance the counter on the way. A root gets the all-ones
    // value, so its next call does the full check again.
    m_CheckedAt = m_CheckedParent ? s_Generation : ~std::uint64_t{0};
}

void RectTransform::Check() const {
    if (rootDriver && !FastCast<RectTransform>(parent())) rootDriver(const_cast<RectTransform&>(*this));
    const Rect parentRect = ParentRect();
    // A changed shape is tested before a moved position and wins over it: Sync then overwrites the
    // local x and y.
    if (!m_Synced || Current() != m_SyncedShape) {
        Sync(parentRect);
        return;
    }
    if (localPosition() != m_SyncedLocal) {
        // Moved through the Transform: the anchored position follows.
        m_Anchored = glm::vec2(localPosition()) - m_SyncedRef;
        // Without this copy the next check would take the move for a changed shape.
        m_SyncedShape.anchored = m_Anchored;
        m_SyncedLocal = localPosition();
    }
    if (parentRect != m_SyncedParent) Sync(parentRect);
}

void RectTransform::Sync(const Rect& parentRect) const {
    const glm::vec2 anchor = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
    // For a parent starting at x = -100 with width 200, anchors 0.25 and 0.75 and pivot 0, the
    // reference point is -100 + 200 * 0.25 = -50.
    const glm::vec2 ref = parentRect.min() + parentRect.size() * anchor;
    const glm::vec3 local(ref + m_Anchored, localPosition().z);
    auto& self = const_cast<RectTransform&>(*this);
    // Rectangles under this one follow its rectangle, not its place.
    if (!m_Synced || Local(m_SyncedParent, m_SyncedShape) != Local(parentRect, Current())) ++s_Generation;
    if (local != localPosition()) self.SetLocalPosition(local);
    m_Synced = true;
    m_SyncedShape = Current();
    m_SyncedParent = parentRect;
    m_SyncedRef = ref;
    // Check reads a later difference from this value as a move through the Transform.
    m_SyncedLocal = local;
}

// A parent width of 200, anchors 0.25 and 0.75, size delta 20 and pivot 0.5 give width 120 and x =
// -60. The anchored position plays no part, so moving alone leaves the counter as it is.
Rect RectTransform::Local(const Rect& parentRect, const Shape& shape) {
    const glm::vec2 size = parentRect.size() * (shape.anchorMax - shape.anchorMin) + shape.sizeDelta;
    return {-shape.pivot.x * size.x, -shape.pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    Validate();
    return Local(m_SyncedParent, Current());
}

glm::vec2 RectTransform::anchoredPosition() const {
    Validate();
    return m_Anchored;
}

void RectTransform::Changed(glm::vec2 oldSize) {
    const glm::vec2 newSize = size();
    // Ends the descent at children whose anchors coincide, as their size does not depend on the
    // parent.
    if (newSize == oldSize) return;
    Redraw::Mark(*this);
    for (Transform* child : children()) {
        if (auto* rectChild = FastCast<RectTransform>(child)) {
            // The child's old size comes from the parent rectangle it last saw, so it must be read
            // before Validate replaces that.
            const glm::vec2 childOld =
                rectChild->m_SyncedParent.size() * (rectChild->m_AnchorMax - rectChild->m_AnchorMin) +
                rectChild->m_SizeDelta;
            rectChild->Validate();
            rectChild->Changed(childOld);
        }
    }
    gameObject().SendRectTransformDimensionsChange();
}

// Validate comes first so that a pending move or direct write is absorbed before the comparison,
// and so that m_SyncedParent is current for Sync. The old size must be taken before the field
// changes.
#define PV_RECT_SETTER(Setter, member)                                                                                 \
    void RectTransform::Setter(glm::vec2 value) {                                                                      \
        Validate();                                                                                                    \
        if ((member) == value) return;                                                                                 \
        const glm::vec2 oldSize = size();                                                                              \
        (member) = value;                                                                                              \
        Sync(m_SyncedParent);                                                                                          \
        Changed(oldSize);                                                                                              \
    }

PV_RECT_SETTER(SetAnchorMin, m_AnchorMin)
PV_RECT_SETTER(SetAnchorMax, m_AnchorMax)
PV_RECT_SETTER(SetAnchoredPosition, m_Anchored)
PV_RECT_SETTER(SetSizeDelta, m_SizeDelta)
#undef PV_RECT_SETTER

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Validate();
    if (m_AnchorMin == min && m_AnchorMax == max) return;
    const glm::vec2 oldSize = size();
    // Both anchors change before the one Sync, so children never see a half-changed span.
    m_AnchorMin = min;
    m_AnchorMax = max;
    Sync(m_SyncedParent);
    Changed(oldSize);
}

void RectTransform::SetPivot(glm::vec2 value) {
    Validate();
    if (m_Pivot == value) return;
    // The anchored position stays, so the rectangle moves around the new pivot point.
    m_Pivot = value;
    // The size does not depend on the pivot, so Changed would return early; the redraw is marked
    // here instead.
    Redraw::Mark(*this);
    Sync(m_SyncedParent);
    // Children sit relative to the pivot; their rectangles stay but their local positions change.
    for (Transform* child : children())
        if (auto* rectChild = FastCast<RectTransform>(child)) rectChild->Validate();
}

// With stretched anchors, size delta -20, anchored position 0 and pivot 0.5, this gives 10 and
// offsetMax -10: an inset of 10 at both ends.
glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_SizeDelta * m_Pivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_SizeDelta * (glm::vec2(1.0f) - m_Pivot);
}

// Keeps offsetMax in place. From size delta 100, anchored 0 and pivot 0.5, moving -50 to -30 gives
// size delta 80 and anchored 10, and offsetMax stays 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMin();
    const glm::vec2 anchored = anchoredPosition();
    SetSizeDelta(m_SizeDelta - offset);
    SetAnchoredPosition(anchored + offset * (glm::vec2(1.0f) - m_Pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - offsetMax();
    // Read before the size changes, so both steps start from the same state.
    const glm::vec2 anchored = anchoredPosition();
    SetSizeDelta(m_SizeDelta + offset);
    SetAnchoredPosition(anchored + offset * m_Pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Validate();
    glm::vec2 delta = m_SizeDelta;
    // Solves the size formula in Local for the size delta: 150 units under a 200-wide parent with
    // anchors 0 and 1 needs -50.
    delta[i] = size - m_SyncedParent.size()[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    SetSizeDelta(delta);
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    // rect() must run before the matrix is read, because it may rewrite the local position.
    const Rect r = rect();
    const glm::mat4 world = localToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(world * glm::vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

void RectTransform::Awake() {
    Validate();
}

void RectTransform::OnTransformParentChanged() {
    // Rectangles below keep the same parent pointer, so only the counter tells them to check
    // again.
    ++s_Generation;
    if (!m_Synced || Current() != m_SyncedShape) {
        Validate();
        return;
    }
    // The local position that the reparenting left is kept; the anchored position is measured in the new parent.
    const Rect parentRect = ParentRect();
    const glm::vec2 anchor = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
    m_Anchored = glm::vec2(localPosition()) - (parentRect.min() + parentRect.size() * anchor);
    Sync(parentRect);
}

void RectTransform::Describe(Fields& fields) {
    // What is handed out may be written, now or just after: every check made before is in doubt.
    ++s_Generation;
    Transform::Describe(fields);
    fields("anchorMin", m_AnchorMin)("anchorMax", m_AnchorMax)("anchoredPosition",
                                                               m_Anchored)("sizeDelta", m_SizeDelta)("pivot", m_Pivot);
    // A check made while the fields were being visited carries the first count; this outdates it
    // too.
    ++s_Generation;
}

} // namespace engine::ui
