#pragma once

// Automatic layout. Components that implement ILayoutElement say how big an object wants to be (images their pixels,
// labels their text, LayoutElement by hand, layout groups what their children need); layout groups place and size
// their children along a row or a column; ContentSizeFitter sizes its own object to what it wants. The layout runs
// every frame in the Layout step of the frame loop (visiting only the objects that hold a group or a fitter), and at
// once through LayoutRebuilder::ForceRebuildLayoutImmediate, widths first (children before parents to measure, parents
// before children to place), then heights. Main thread only.

#include <glm/vec2.hpp>

#include "engine/core/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

/// What an object asks of the layout; -1 means "no opinion" for the minimum, preferred and flexible sizes.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    /// The element with the highest priority that has an opinion wins; -1: ignored.
    virtual int layoutPriority() const { return 0; }
};

/// Sets a child's layout sizes by hand, or takes it out of its parent's layout (`ignoreLayout`).
class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1, m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_LayoutPriority = 1;

    float minWidth() const override { return m_MinWidth; }
    float preferredWidth() const override { return m_PreferredWidth; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    float minHeight() const override { return m_MinHeight; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    int layoutPriority() const override { return m_LayoutPriority; }

    void Describe(Fields& fields) override;
};

ENGINE_ENUM(TextAnchor, int, UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
            MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8)

/// Padding of a layout group, in units.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Describe(Fields& fields);
};

/// Places the active children that take part in layout (not `ignoreLayout`) in a row (horizontal) or a column
/// (vertical, top to bottom), with padding and spacing. With childControlWidth/Height it sets their sizes from their
/// minimum, preferred and flexible sizes; with childForceExpand it spreads spare room over them.
class LayoutGroup : public Component, public ILayoutElement {
public:
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;

    void CalculateLayoutInputHorizontal() override { Calculate(0); }
    void CalculateLayoutInputVertical() override { Calculate(1); }
    float minWidth() const override { return m_Min[0]; }
    float preferredWidth() const override { return m_Preferred[0]; }
    float flexibleWidth() const override { return m_Flexible[0]; }
    float minHeight() const override { return m_Min[1]; }
    float preferredHeight() const override { return m_Preferred[1]; }
    float flexibleHeight() const override { return m_Flexible[1]; }

    /// Places the children along one axis (0: x, 1: y).
    void SetLayout(int axis);

    void Describe(Fields& fields) override;

protected:
    explicit LayoutGroup(bool vertical) : m_Vertical(vertical) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    void Calculate(int axis);
    std::vector<RectTransform*> Children() const;

    bool m_Vertical;
    glm::vec2 m_Min{0}, m_Preferred{0}, m_Flexible{0};
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

ENGINE_ENUM(FitMode, int, Unconstrained = 0, MinSize = 1, PreferredSize = 2)

/// Sizes its own rectangle to its minimum or preferred size on each axis.
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);
    void Describe(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static bool IgnoresLayout(const RectTransform& rect);
};

class LayoutRebuilder {
public:
    /// Runs the layout of the tree under `root` now: measuring, sizing and placing.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    /// Runs the layout of every active tree (the Layout step).
    static void RebuildAll();
};

} // namespace engine::ui
