/*
 * Keeps a list cell's index, payload and rectangle, and runs its overridable hooks at fixed points
 * around them. Create stores the template name, Init lets OnInit take it as the base of the
 * object's name, and RefreshData appends the index to that base, so the calls need this order.
 * Sizing and placement share one cached RectTransform.
 */
#include "framework/ui/lists/ScrollViewItem.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ScrollViewItem);
ENGINE_REGISTER_CLASS(engine::Component, PageViewItem);

using engine::ui::RectTransform;

RectTransform& ScrollViewItem::rectTransform() {
    // The cast is unchecked, so the cell must sit on an object whose transform is a RectTransform.
    if (!m_rectTransform) m_rectTransform = static_cast<RectTransform*>(&transform());
    return *m_rectTransform;
}

const std::string& ScrollViewItem::objName() const {
    return gameObject().name();
}

void ScrollViewItem::SetObjName(std::string name) {
    gameObject().SetName(std::move(name));
}

void ScrollViewItem::Create(std::string originName) {
    m_originName = std::move(originName);
    RectTransform& rect = rectTransform();
    // Read before the anchors change and written back after, since a stretched rectangle's size
    // depends on its anchors.
    const glm::vec2 size = rect.size();
    rect.SetAnchors({0, 1}, {0, 1});
    SetSize(size);
    m_isDirty = true;
    OnCreate();
}

void ScrollViewItem::Init() {
    if (m_isInit) return;
    OnInit();
    m_isInit = true;
}

void ScrollViewItem::RefreshData(int index, std::any data) {
    // During this hook the members still hold the previous index and payload; the new ones are in
    // the arguments.
    OnBeforeRefreshData(index, data);
    m_index = index;
    m_data = std::move(data);
    SetObjName(m_name + std::to_string(index));
    OnRefreshData(index, m_data);
    OnAfterRefreshData(index, m_data);
}

void ScrollViewItem::Refresh() {
    OnBeforeRefresh();
    OnRefresh();
    OnAfterRefresh();
}

void ScrollViewItem::ClearData() {
    OnClearData();
    m_data.reset();
}

void ScrollViewItem::Release() {
    OnRelease();
    transform().SetParent(nullptr, false);
    engine::Destroy(&gameObject());
}

void ScrollViewItem::SetSize(glm::vec2 size) {
    RectTransform& rect = rectTransform();
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void ScrollViewItem::SetWidth(float width) {
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
}

void ScrollViewItem::SetHeight(float height) {
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void ScrollViewItem::SetAnchoredPositionByPivotPos(glm::vec2 position, glm::vec2 reference) {
    RectTransform& rect = rectTransform();
    const glm::vec2 size = rect.size(), pivot = rect.pivot();
    // For size (100, 40), pivot (0.5, 0.5), reference (0, 1) and position (0, 0) this gives (50,
    // -20).
    rect.SetAnchoredPosition(position + size * (pivot - reference));
}

ViewBounds ScrollViewItem::GetBounds() {
    RectTransform& rect = rectTransform();
    const glm::vec2 size = rect.size();
    return {rect.anchoredPosition() + size * (glm::vec2(0.5f) - rect.pivot()), size};
}

ViewBounds ScrollViewItem::GetViewportBounds() {
    ViewBounds bounds = GetBounds();
    if (auto* parent = dynamic_cast<RectTransform*>(transform().parent())) bounds.center += parent->anchoredPosition();
    return bounds;
}

} // namespace pv
