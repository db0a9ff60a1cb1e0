#pragma once

// ScrollViewItem: a view of a virtualised list, the component on a cloned template that shows one record at a time.
// The list clones it once, then moves, refills and recycles it; it is never destroyed by a list. Screens derive their
// cells from it and override the hooks. Hooks in a view's life: OnCreate, OnInit, then for each showing OnActivate
// and the refresh-data hooks, and OnRecycle at the end of the frame in which it was dropped. Main thread only.

#include <any>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_ENUM(ItemStatus, int, Standby = 0, WaitRecycle = 1, Using = 2)

/// A view's rectangle as centre and size.
struct ViewBounds {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};

    float left() const { return center.x - size.x * 0.5f; }
    float right() const { return center.x + size.x * 0.5f; }
    float top() const { return center.y + size.y * 0.5f; }
    float bottom() const { return center.y - size.y * 0.5f; }
};

/// What a list asks of a view. ScrollViewItem is the component that answers it; cells derive from that.
class IScrollViewItemHandler {
public:
    virtual ~IScrollViewItemHandler() = default;
    virtual engine::ui::RectTransform& rectTransform() = 0;
    virtual ItemStatus status() const = 0;
    virtual void SetStatus(ItemStatus status) = 0;
    virtual int dataIndex() const = 0;
    virtual void SetDataIndex(int index) = 0;
    virtual const std::string& originName() const = 0;
    virtual void Create(std::string originName) = 0;
    virtual void Init() = 0;
    virtual void RefreshData(int index, std::any data) = 0;
    virtual void Refresh() = 0;
    virtual void Activate() = 0;
    virtual void Recycle() = 0;
    virtual bool IsMatch(const std::any& parameter) = 0;
    virtual void SetSize(glm::vec2 size) = 0;
    virtual ViewBounds GetBounds() = 0;
    virtual ViewBounds GetViewportBounds() = 0;
};

class ScrollViewItem : public engine::Component, public IScrollViewItemHandler {
public:
    engine::ui::RectTransform& rectTransform() override;
    ScrollViewItem* preItem() const { return m_preItem.Get(); }
    void SetPreItem(ScrollViewItem* item) { m_preItem = item; }
    ScrollViewItem* nextItem() const { return m_nextItem.Get(); }
    void SetNextItem(ScrollViewItem* item) { m_nextItem = item; }
    ItemStatus status() const override { return m_status; }
    void SetStatus(ItemStatus status) override { m_status = status; }
    bool isUsing() const { return m_status == ItemStatus::Using; }
    bool isStandby() const { return m_status == ItemStatus::Standby; }
    bool isWaitRecycle() const { return m_status == ItemStatus::WaitRecycle; }
    /// The pager's current page.
    virtual bool isMain() const { return m_isMain; }
    virtual void SetIsMain(bool main) { m_isMain = main; }
    bool isDirty() const { return m_isDirty; }
    int suffix() const { return m_suffix; }
    void SetSuffix(int suffix) { m_suffix = suffix; }
    int dataIndex() const override { return m_index; }
    void SetDataIndex(int index) override { m_index = index; }
    const std::string& originName() const override { return m_originName; }
    const std::string& itemName() const { return m_name; }
    const std::string& objName() const;
    void SetObjName(std::string name);
    const std::any& myData() const { return m_data; }

    /// Called once by the list right after cloning: pins the view to its parent's top-left corner, size kept.
    void Create(std::string originName) override;
    void Init() override;
    /// Fills the view with a record; the object is named after the template and the index ("Cell12").
    void RefreshData(int index, std::any data) override;
    /// Redraws with the current payload.
    void Refresh() override;
    void ClearData();
    /// Destroys the view's object; lists never call it.
    void Release();
    void Activate() override { OnActivate(); }
    void Recycle() override { OnRecycle(); }
    void MarkDirty() { m_isDirty = true; }
    /// For the list's FindItem; false unless a cell says otherwise.
    bool IsMatch(const std::any& parameter) override { return false; }

    void SetSize(glm::vec2 size) override;
    void SetSize(float width, float height) { SetSize({width, height}); }
    void SetWidth(float width);
    void SetHeight(float height);
    /// Puts the view's point `reference` (fractions of its size from its bottom-left corner) at `position`.
    void SetAnchoredPositionByPivotPos(glm::vec2 position, glm::vec2 reference);
    void SetAnchoredPositionByLeftBottomPos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {0, 0}); }
    void SetAnchoredPositionByLeftMiddlePos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {0, 0.5f}); }
    void SetAnchoredPositionByLeftTopPos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {0, 1}); }
    void SetAnchoredPositionByTopMiddlePos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {0.5f, 1}); }
    void SetAnchoredPositionByRightTopPos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {1, 1}); }
    void SetAnchoredPositionByRightMiddlePos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {1, 0.5f}); }
    void SetAnchoredPositionByRightBottomPos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {1, 0}); }
    void SetAnchoredPositionByBottomMiddlePos(glm::vec2 position) {
        SetAnchoredPositionByPivotPos(position, {0.5f, 0});
    }
    void SetAnchoredPositionByCenterPos(glm::vec2 position) { SetAnchoredPositionByPivotPos(position, {0.5f, 0.5f}); }
    /// The view's rectangle in its parent's space.
    ViewBounds GetBounds() override;
    /// GetBounds moved by the parent's anchored position: where the list compares views with its viewport.
    ViewBounds GetViewportBounds() override;

protected:
    /// By default takes the template name as the base of the object's name.
    virtual void OnInit() { m_name = m_originName; }
    virtual void OnCreate() {}
    virtual void OnBeforeRefresh() {}
    virtual void OnRefresh() {}
    virtual void OnAfterRefresh() {}
    virtual void OnBeforeRefreshData(int index, const std::any& data) {}
    virtual void OnRefreshData(int index, const std::any& data) {}
    virtual void OnAfterRefreshData(int index, const std::any& data) { m_isDirty = false; }
    virtual void OnClearData() {}
    virtual void OnRelease() {}
    virtual void OnActivate() {}
    virtual void OnRecycle() {}

    engine::Handle<ScrollViewItem> m_preItem, m_nextItem;
    bool m_isMain = false;
    bool m_isDirty = true;
    ItemStatus m_status = ItemStatus::Standby;
    engine::Handle<engine::ui::RectTransform> m_rectTransform;
    int m_suffix = 0;
    int m_index = 0;
    std::string m_originName;
    std::string m_name;
    std::any m_data;
    bool m_isInit = false;
};

/// The base of a pager's pages.
class PageViewItem : public ScrollViewItem {};

} // namespace pv
