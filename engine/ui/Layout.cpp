/*
 * Lays out rectangles one axis at a time. RunLayout first has the elements measure themselves,
 * which leaves each group's totals in m_Min, m_Preferred and m_Flexible, and then lets fitters and
 * groups turn those totals into sizes and positions through SetLayout, so measuring an axis has to
 * come before placing it. LayoutUtility reads the measured values back and merges the elements of
 * one object by priority. RebuildAll takes its objects from the shared Controllers list, which
 * groups and fitters join and leave as they are enabled and disabled; ForceRebuildLayoutImmediate
 * walks a tree instead.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/core/FastCast.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"

namespace engine::ui {

// LayoutGroup itself is not registered: its constructor is protected and needs a direction, which
// only the row and column subclasses supply.
ENGINE_REGISTER_CLASS(Component, LayoutElement);
ENGINE_REGISTER_CLASS(Component, HorizontalLayoutGroup);
ENGINE_REGISTER_CLASS(Component, VerticalLayoutGroup);
ENGINE_REGISTER_CLASS(Component, ContentSizeFitter);

namespace {

// ILayoutElement does not derive from Component, so the enabled flag is reached by a cast across
// to the other base; an element that is no component does not count.
bool Counts(const ILayoutElement* element) {
    auto* component = FastCast<const Component>(element);
    return component && component->enabled();
}

// The value of the element with the highest priority that has one.
template <class Getter>
float Property(const RectTransform& rect, Getter getter, float fallback) {
    // On equal priority the larger value wins. A negative value is skipped before it can raise
    // bestPriority, so an element without an opinion doesn't hide a lower one: a LayoutElement
    // (priority 1) with preferred width 50 beats a group (priority 0) that wants 200, but with -1
    // the 200 stands. A negative priority drops the element altogether.
    float best = fallback;
    int bestPriority = INT_MIN;
    for (ILayoutElement* element : rect.gameObject().GetComponents<ILayoutElement>()) {
        if (!Counts(element)) continue;
        const int priority = element->layoutPriority();
        if (priority < 0 || priority < bestPriority) continue;
        const float value = getter(*element);
        if (value < 0) continue;
        if (priority > bestPriority || value > best) best = value;
        bestPriority = priority;
    }
    return best;
}

float MinOf(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.minWidth() : e.minHeight();
}
float PreferredOf(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.preferredWidth() : e.preferredHeight();
}
float FlexibleOf(const ILayoutElement& e, int axis) {
    return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
}

// Puts a child's edge `position` units from its parent's left (x) or top (y) edge, `size` units long.
void PlaceChild(RectTransform& child, int axis, float position, float size, bool setSize) {
    // Both anchors of the axis collapse onto the parent's left or top edge, so the position is a
    // plain distance from that edge and sizeDelta is the size itself. The other axis keeps its
    // anchors.
    glm::vec2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax();
    anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchors(anchorMin, anchorMax);
    if (setSize) {
        glm::vec2 delta = child.sizeDelta();
        delta[axis] = size;
        child.SetSizeDelta(delta);
    } else {
        // The size passed in is ignored here; the pivot offset below must use the length the child
        // really has, read after the anchors have changed.
        size = child.size()[axis];
    }
    glm::vec2 anchored = child.anchoredPosition();
    // The anchored position is where the pivot sits, and y grows upwards. With position 10, size
    // 40 and a centred pivot, x becomes 10 + 20 = 30 and y becomes -10 - 20 = -30.
    anchored[axis] = axis == 0 ? position + child.pivot().x * size : -position - (1.0f - child.pivot().y) * size;
    child.SetAnchoredPosition(anchored);
}

// Lists parents before their children, so reversing the result gives the order RunLayout expects.
// An inactive object cuts off its whole subtree.
void Collect(Transform& at, std::vector<Object*>& out) {
    if (!at.gameObject().activeInHierarchy()) return;
    out.push_back(&at.gameObject());
    for (Transform* child : at.children())
        Collect(*child, out);
}

// The groups and fitters that are active and enabled: the only components whose layout does anything. Of the other
// elements only groups measure, and they measure their children.
std::vector<Handle<const Component>>& Controllers() {
    static std::vector<Handle<const Component>> controllers;
    return controllers;
}

void AddController(const Component* controller) {
    Controllers().emplace_back(controller);
}

void RemoveController(const Component* controller) {
    // Handles whose component is already gone are dropped in the same pass.
    std::erase_if(Controllers(), [&](const auto& handle) { return !handle || handle.Raw() == controller; });
}

// Measures every element of the objects (given children first), then sizes and places through their fitters and
// groups in the reverse order.
void RunLayout(const std::vector<Object*>& childrenFirst) {
    // Widths are finished for all the objects before any height is measured, because a height can
    // depend on the final width, as with wrapped text.
    for (int axis = 0; axis < 2; ++axis) {
        for (Object* object : childrenFirst) {
            for (ILayoutElement* element : object->GetComponents<ILayoutElement>()) {
                if (!Counts(element)) continue;
                if (axis == 0)
                    element->CalculateLayoutInputHorizontal();
                else
                    element->CalculateLayoutInputVertical();
            }
        }
        for (auto it = childrenFirst.rbegin(); it != childrenFirst.rend(); ++it) {
            Object* object = *it;
            // Both SetLayout methods cast the transform to RectTransform without checking, so
            // other objects must be skipped here.
            if (!FastCast<RectTransform>(&object->transform())) continue;
            // Fitters go before groups on the same object: a group divides the object's current
            // size among its children, so that size has to be settled first.
            for (ContentSizeFitter* fitter : object->GetComponents<ContentSizeFitter>())
                if (fitter->enabled()) fitter->SetLayout(axis);
            for (LayoutGroup* group : object->GetComponents<LayoutGroup>())
                if (group->enabled()) group->SetLayout(axis);
        }
    }
}

} // namespace

void LayoutElement::Describe(Fields& fields) {
    fields("ignoreLayout", ignoreLayout)("minWidth", m_MinWidth)("minHeight", m_MinHeight)(
        "preferredWidth", m_PreferredWidth)("preferredHeight", m_PreferredHeight)("flexibleWidth", m_FlexibleWidth)(
        "flexibleHeight", m_FlexibleHeight)("layoutPriority", m_LayoutPriority);
}

void Padding::Describe(Fields& fields) {
    fields("left", left)("right", right)("top", top)("bottom", bottom);
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Property(rect, [axis](const ILayoutElement& e) { return MinOf(e, axis); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    // Keeps preferred from falling below minimum, which the interpolation in
    // LayoutGroup::SetLayout relies on: minimum 60 with preferred 40 gives 60.
    return std::max(GetMinSize(rect, axis),
                    Property(rect, [axis](const ILayoutElement& e) { return PreferredOf(e, axis); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, [axis](const ILayoutElement& e) { return FlexibleOf(e, axis); }, 0);
}

// One enabled LayoutElement with the flag is enough; priorities play no part in this.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (LayoutElement* element : rect.gameObject().GetComponents<LayoutElement>())
        if (element->enabled() && element->ignoreLayout) return true;
    return false;
}

// Measuring and placing both get their children here, so they agree on which ones take part and in
// what order.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (Transform* child : transform().children()) {
        auto* rect = FastCast<RectTransform>(child);
        if (rect && rect->gameObject().activeInHierarchy() && !LayoutUtility::IgnoresLayout(*rect))
            children.push_back(rect);
    }
    if (reverseArrangement) std::ranges::reverse(children);
    return children;
}

void LayoutGroup::Calculate(int axis) {
    // True when the axis is the one the children are lined up on: x for a row, y for a column.
    // Sizes add up along it, while across it the largest child decides.
    const bool along = (axis == 1) == m_Vertical;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    const auto children = Children();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        if (control) {
            min = LayoutUtility::GetMinSize(*child, axis);
            preferred = LayoutUtility::GetPreferredSize(*child, axis);
            flexible = LayoutUtility::GetFlexibleSize(*child, axis);
        } else {
            // A child whose size is not controlled counts with its present size as both minimum
            // and preferred, so it neither shrinks nor grows.
            min = preferred = child->size()[axis];
            flexible = 0;
        }
        if (expand) flexible = std::max(flexible, 1.0f);
        if (along) {
            totalMin += min;
            totalPreferred += preferred;
            totalFlexible += flexible;
        } else {
            totalMin = std::max(totalMin, min);
            totalPreferred = std::max(totalPreferred, preferred);
            totalFlexible = std::max(totalFlexible, flexible);
        }
    }
    // The check for no children matters because size() - 1 is unsigned and would wrap around to a
    // huge gap; an empty group measures just its padding. Three children of 20 with spacing 5 and
    // padding 10 in total give 60 + 10 + 10 = 80.
    if (along && !children.empty()) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        totalMin += gaps;
        totalPreferred += gaps;
    }
    m_Min[axis] = totalMin + pad;
    m_Preferred[axis] = std::max(totalPreferred, totalMin) + pad;
    m_Flexible[axis] = totalFlexible;
}

void LayoutGroup::SetLayout(int axis) {
    const bool along = (axis == 1) == m_Vertical;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float startPad = axis == 0 ? padding.left : padding.top;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const float size = static_cast<RectTransform&>(transform()).size()[axis];
    const int anchor = static_cast<int>(childAlignment);
    // MiddleRight is 5, so column 2 and row 1, which give an alignment of 1 on x and 0.5 on y: the
    // share of the leftover room placed before the content.
    const int column = anchor % 3, row = anchor / 3; // the anchors run in rows of three
    const float alignment = static_cast<float>(axis == 0 ? column : row) * 0.5f;
    auto startOffset = [&](float required) { return startPad + (size - pad - required) * alignment; };

    const auto children = Children();
    if (along) {
        float minMaxLerp = 0, flexibleMultiplier = 0;
        // Between minimum and preferred, all controlled children grow by the same fraction: a
        // minimum of 100, a preferred size of 200 and a size of 150 give 0.5. Below the minimum
        // the fraction stays 0 and the children overflow. The test also avoids a division by zero
        // when the two totals are equal.
        if (m_Min[axis] != m_Preferred[axis])
            minMaxLerp = std::clamp((size - m_Min[axis]) / (m_Preferred[axis] - m_Min[axis]), 0.0f, 1.0f);
        // Room beyond the preferred total is shared by flexible weight: 100 spare units over a
        // total weight of 4 give 25 for each unit of weight.
        if (size > m_Preferred[axis] && m_Flexible[axis] > 0)
            flexibleMultiplier = (size - m_Preferred[axis]) / m_Flexible[axis];
        // m_Preferred includes the padding, which startOffset subtracts itself, so it is taken off
        // here to avoid counting it twice. If something is flexible, the weights use up the spare
        // room and nothing is left to align.
        float position = m_Flexible[axis] == 0 ? startOffset(m_Preferred[axis] - pad) : startPad;
        for (RectTransform* child : children) {
            float childSize;
            if (control) {
                const float min = LayoutUtility::GetMinSize(*child, axis);
                const float preferred = LayoutUtility::GetPreferredSize(*child, axis);
                float flexible = LayoutUtility::GetFlexibleSize(*child, axis);
                if (expand) flexible = std::max(flexible, 1.0f);
                childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
            } else {
                childSize = child->size()[axis];
                // The child keeps its own size, since PlaceChild is told not to set it; the share
                // only pushes the following children further along. It is one whole multiplier
                // because Calculate gave this child a weight of 1.
                if (expand) childSize += flexibleMultiplier;
            }
            PlaceChild(*child, axis, position, childSize, control);
            position += childSize + spacing;
        }
        return;
    }
    const float inner = size - pad;
    for (RectTransform* child : children) {
        float childSize;
        if (control) {
            const float min = LayoutUtility::GetMinSize(*child, axis);
            const float preferred = LayoutUtility::GetPreferredSize(*child, axis);
            const float flexible = expand ? 1.0f : LayoutUtility::GetFlexibleSize(*child, axis);
            // Across the line each child is sized alone. With 80 units inside the padding, minimum
            // 20 and preferred 50, it gets 50, or the full 80 if it is flexible; the weight only
            // matters as zero or not. The inner max keeps the upper bound from dropping below the
            // lower one, which std::clamp requires.
            childSize = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
        } else {
            childSize = child->size()[axis];
        }
        PlaceChild(*child, axis, startOffset(childSize), childSize, control);
    }
}

// The direction and the measured totals are left out: the subclass fixes the first, and Calculate
// refills the others.
void LayoutGroup::Describe(Fields& fields) {
    fields("padding", padding)("spacing", spacing)("childAlignment", childAlignment)(
        "childControlWidth", childControlWidth)("childControlHeight", childControlHeight)("childForceExpandWidth",
                                                                                          childForceExpandWidth)(
        "childForceExpandHeight", childForceExpandHeight)("reverseArrangement", reverseArrangement);
}

// The size comes from the elements on this same object, so a fitter beside a group wraps the
// rectangle around the group's children and padding.
void ContentSizeFitter::SetLayout(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto& rect = static_cast<RectTransform&>(transform());
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::Describe(Fields& fields) {
    fields("horizontalFit", horizontalFit)("verticalFit", verticalFit);
}

// An override in a subclass has to call this one, or RebuildAll will not find the group.
void LayoutGroup::OnEnable() {
    AddController(this);
}

void LayoutGroup::OnDisable() {
    RemoveController(this);
}

void ContentSizeFitter::OnEnable() {
    AddController(this);
}

void ContentSizeFitter::OnDisable() {
    RemoveController(this);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // Every active object of the tree takes part, with or without a group or fitter. If the root
    // is inactive the list is empty and nothing happens.
    std::vector<Object*> tree;
    Collect(root, tree);
    std::ranges::reverse(tree);
    RunLayout(tree);
}

void LayoutRebuilder::RebuildAll() {
    // The same as rebuilding each root canvas's tree: only a controller's object and its children take part, and
    // deeper objects measure before and are placed after shallower ones.
    const std::vector<Canvas*> roots = RootCanvases();
    std::vector<std::pair<int, Object*>> byDepth;
    for (const Handle<const Component>& controller : Controllers()) {
        if (!controller || !controller->enabled() || !controller->gameObject().activeInHierarchy()) continue;
        Object& object = controller->gameObject();
        const Canvas* outermost = nullptr;
        int depth = 0;
        // The walk goes all the way up, so the last canvas found is the outermost one, and depth
        // counts the transforms from the object to the top.
        for (Transform* at = &object.transform(); at; at = at->parent(), ++depth)
            if (const auto* canvas = at->gameObject().GetComponent<Canvas>()) outermost = canvas;
        if (!outermost || std::ranges::find(roots, outermost) == roots.end()) continue;
        if (!FastCast<RectTransform>(&outermost->transform())) continue;
        byDepth.emplace_back(depth, &object);
    }
    // Ties are broken by address so that an object listed twice, for instance for its group and
    // its fitter, ends up next to itself and the loop below can drop the repeat by looking at the
    // last entry only. Objects of equal depth cannot contain each other, so their order does not
    // affect the result.
    std::ranges::sort(byDepth, [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : std::less<>()(a.second, b.second);
    });
    std::vector<Object*> childrenFirst;
    for (const auto& [depth, object] : byDepth)
        if (childrenFirst.empty() || childrenFirst.back() != object) childrenFirst.push_back(object);
    RunLayout(childrenFirst);
}

} // namespace engine::ui
