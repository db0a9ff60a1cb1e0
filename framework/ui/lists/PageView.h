#pragma once

// PageView: a pager on the virtualised list: one record per page, at most two live views (the current page and one
// neighbour) and a content never longer than three pages, so paging costs the same for any number of pages. A drag
// that ends within half a second turns the page in its direction; a slower one snaps to whichever page covers the
// middle of the viewport. Turns take 0.3 s. Records are replaced as a whole: single inserts and deletes are refused.
// Main thread only.

#include "engine/core/Delegate.h"
#include "framework/ui/lists/ScrollView.h"

namespace pv {

class PageView : public ScrollView {
public:
    /// Drags this long or shorter are flicks.
    static constexpr float m_geatureDragTime = 0.5f;
    /// Seconds of a page turn.
    static constexpr float moveTime = 0.3f;

    /// A page turn starts toward that page.
    engine::DelegateList<void(ScrollViewItem*)> OnBeginScrollToItem;
    /// A page turn ended; the argument is the new current page.
    engine::DelegateList<void(ScrollViewItem*)> OnFinishScrollToItem;

    ScrollViewItem* mainItem() const { return m_mainItem.Get(); }
    void SetMainItem(ScrollViewItem* item);
    ScrollViewItem* backupItem() const { return m_backupItem.Get(); }
    void SetBackupItem(ScrollViewItem* item);

    void Refresh() override { OnRefresh(); }
    void ForeachItem(const ItemAction& action) override;
    void RefreshItem() override;
    void RecycleAllItem(bool immediately) override;
    using ScrollView::ScrollToItem;
    /// Turns to the page over 0.3 s; ignored for a bad index or while a turn runs.
    void ScrollToItem(int index, engine::TweenCallback onFinish) override;
    void ScrollToItemImmediately(int index) override;
    /// Starts the pager on a page, without a turn.
    void InitItem(int startIndex);
    /// The last drag was a flick.
    bool GeatureCheck(const PointerEvent* e) const { return e && totalDragTime() <= m_geatureDragTime; }
    /// The snap after a slow drag that moved the pointer by `movement`.
    void CheckAutoAdjust(glm::vec2 movement, float dragTime);

    void OnEndDrag(PointerEvent& e) override;

protected:
    void OnLateUpdate() override;
    void OnBeforeLayout() override { UpdateContentSize(); }
    void OnLayout() override;
    void UpdateContentSize() override;
    void OnRefresh() override;
    void OnInsertData(int index, ScrollViewRecord record) override;
    void OnDeleteData(int index) override;
    void RefillWhenBlank() override {}

    /// Brings in the neighbour the current page is being dragged away from.
    void CheckItem();
    void VerifyMainItem(const IScrollViewItemDataHandler& record);
    void VerifyBackupItem(const IScrollViewItemDataHandler& record);
    void LinkItem(ScrollViewItem* a, ScrollViewItem* b);
    void SetItemAnchoredPositionByLinkItem(ScrollViewItem& view);
    /// Takes a neighbour view for the record and puts it beside the current page.
    void BringBackup(int index);
    void DoMoveToItem(ScrollViewItem& view);
    void ScrollToItem_Sub(int index, float time, engine::TweenCallback onFinish = {});
    void ScrollToItem_Sub_Immediately(int index);
    void DoAutoScrollToItem(ScrollViewItem* target, float time, engine::TweenCallback onFinish);
    void HorizontalAutoAdjust(glm::vec2 movement);
    void VerticalAutoAdjust(glm::vec2 movement);
    void DropBackup();

    engine::Handle<ScrollViewItem> m_mainItem;
    engine::Handle<ScrollViewItem> m_backupItem;
};

} // namespace pv
