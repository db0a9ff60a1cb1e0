#pragma once

// RectTransform: the Transform of a UI object. Its rectangle follows its parent's rectangle through anchors (fractions
// of the parent's size), an anchored position (from the anchor point to the pivot), a size delta (what the size adds
// to the anchors' span) and a pivot (fractions of its own size). The rectangle and the local position are right as soon
// as any of these or the parent's size changes, for inactive objects too; moving the object through the Transform
// (a tween) moves its anchored position with it. Main thread only.

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Transform.h"

namespace engine::ui {

/// A rectangle: x, y at its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
    }
    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin() const { return m_AnchorMin; }
    glm::vec2 anchorMax() const { return m_AnchorMax; }
    glm::vec2 pivot() const { return m_Pivot; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    /// The anchored position stays, so the rectangle moves around the new pivot.
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);

    /// The corners' distance from the anchors: bottom-left and top-right.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);

    /// In local space: relative to the pivot.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    /// Makes the size along an axis this many units, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    /// Brings the local position up to date with fields written directly (templates, clones, the driver) and with
    /// the parent's rectangle. The accessors call it; the UI calls it down the tree before it draws. Once checked, a
    /// rectangle under another one is taken as it is until some rectangle changes, its fields are described (as
    /// direct writes are), its parent changes or its own shape or local position no longer match what it was made
    /// from: only then does the check climb to the root again.
    void Validate() const;

    void Describe(Fields& fields) override;

    /// Sets the rectangle of an object whose parent has no rectangle (a root canvas); the UI installs it.
    static inline void (*rootDriver)(RectTransform& root) = nullptr;

protected:
    void Awake() override;
    void OnTransformParentChanged() override;

private:
    struct Shape {
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        bool operator==(const Shape&) const = default;
    };

    Shape Current() const { return {m_AnchorMin, m_AnchorMax, m_Pivot, m_Anchored, m_SizeDelta}; }
    // The rectangle, in local space, that a shape makes in a parent's rectangle.
    static Rect Local(const Rect& parentRect, const Shape& shape);
    // The full check: the parent's rectangle, then this one.
    void Check() const;
    Rect ParentRect() const;
    // Writes the local position from the shape and the parent's rectangle.
    void Sync(const Rect& parentRect) const;
    // After a change: children follow a new size, and the object hears of it.
    void Changed(glm::vec2 oldSize);

    glm::vec2 m_AnchorMin{0.5f}, m_AnchorMax{0.5f}, m_Pivot{0.5f};
    mutable glm::vec2 m_Anchored{0.0f};
    glm::vec2 m_SizeDelta{100.0f};

    // What the local position was last made from.
    mutable bool m_Synced = false;
    mutable Shape m_SyncedShape{};
    mutable Rect m_SyncedParent;
    mutable glm::vec2 m_SyncedRef{0.0f};
    mutable glm::vec3 m_SyncedLocal{0.0f};

    // Counts the changes that can move a rectangle under another: a rectangle made again, a parent changed, fields
    // handed out to be written directly. A check at the same count, under the same parent, stands.
    static inline std::uint64_t s_Generation = 0;
    mutable std::uint64_t m_CheckedAt = ~std::uint64_t{0};
    mutable const Transform* m_CheckedParent = nullptr;
};

} // namespace engine::ui
