/*
 * Pages through records with two views that trade roles. Dragging the current page off its resting
 * place makes CheckItem bring in the record on the exposed side as the neighbour; letting go or
 * calling ScrollToItem tweens the content to one of the two views, and the end of the tween
 * promotes the neighbour or drops it. Layout then puts the current page back into its slot and
 * moves the content to match, so the page stays put on screen. The two views are linked by data
 * index, and that link decides on which side the neighbour is placed.
 */
#include "framework/ui/lists/PageView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PageView);

using engine::Log;

namespace {

// Takes a view out of its links without joining its neighbours to each other, unlike
// ReadyRecycleItem. A neighbour's link is cleared only if it still points back at this view, so a
// link it has since made elsewhere survives.
void Unlink(ScrollViewItem& view) {
    if (ScrollViewItem* previous = view.preItem(); previous && previous->nextItem() == &view)
        previous->SetNextItem(nullptr);
    if (ScrollViewItem* next = view.nextItem(); next && next->preItem() == &view) next->SetPreItem(nullptr);
    view.SetPreItem(nullptr);
    view.SetNextItem(nullptr);
}

} // namespace

void PageView::SetMainItem(ScrollViewItem* item) {
    m_mainItem = item;
    if (item) item->SetIsMain(true);
}

void PageView::SetBackupItem(ScrollViewItem* item) {
    m_backupItem = item;
    if (item) item->SetIsMain(false);
}

void PageView::ForeachItem(const ItemAction& action) {
    if (ScrollViewItem* main = mainItem()) action(*main);
    if (ScrollViewItem* backup = backupItem()) action(*backup);
}

void PageView::RefreshItem() {
    ForeachItem([](ScrollViewItem& view) { view.Refresh(); });
}

// The two views are only queued here. Unless `immediately` is set they stay in the waiting list
// until the frame step ends, where GetItemByName can take them back.
void PageView::RecycleAllItem(bool immediately) {
    ReadyRecycleItem(mainItem());
    ReadyRecycleItem(backupItem());
    m_mainItem = nullptr;
    m_backupItem = nullptr;
    if (immediately) CheckWaitRecycleItem();
}

void PageView::DropBackup() {
    ReadyRecycleItem(backupItem());
    m_backupItem = nullptr;
}

// Layout

void PageView::UpdateContentSize() {
    ScrollViewItem* main = mainItem();
    const glm::vec2 page = main ? main->rectTransform().size() : m_viewportBounds.size;
    // An empty list still counts as one page and five records count as three: with pages 1000
    // wide, spacing 10 and no padding, the content is 1000 * 3 + 20 = 3020.
    const float pages = static_cast<float>(std::clamp(DataCount(), 1, 3));
    // The spacing counts twice whatever the number of pages.
    if (IsVerticalView())
        SetContentHeight(page.y * pages + 2 * m_space.y + static_cast<float>(m_padding.top + m_padding.bottom));
    else
        SetContentWidth(page.x * pages + 2 * m_space.x + static_cast<float>(m_padding.left + m_padding.right));
}

void PageView::OnLayout() {
    ScrollViewItem* main = mainItem();
    if (!main) return;
    const glm::vec2 size = ContentSize();
    const float left = static_cast<float>(m_padding.left), top = static_cast<float>(m_padding.top);
    // The content is three slots: the first page sits left with room for its next, the last right with room for its
    // previous, any other in the middle.
    if (main->dataIndex() == 0)
        main->SetAnchoredPositionByLeftTopPos({left, -top});
    else if (main->dataIndex() == DataCount() - 1) {
        // A single page has index 0, which is also DataCount() - 1; the earlier test catches it,
        // so it sits in the first slot.
        if (IsVerticalView())
            main->SetAnchoredPositionByLeftBottomPos({left, static_cast<float>(m_padding.bottom) - size.y});
        else
            main->SetAnchoredPositionByRightTopPos({size.x - static_cast<float>(m_padding.right), -top});
    } else if (IsVerticalView())
        main->SetAnchoredPositionByLeftMiddlePos({left, -size.y / 2});
    else
        main->SetAnchoredPositionByTopMiddlePos({size.x / 2, -top});
    DoMoveToItem(*main);
}

// The content's pivot is its top-left corner, so the negated edge of a view brings that view to
// the viewport's edge: a page whose left is 1000 needs the content at x = -1000, one whose top is
// -800 needs y = 800.
void PageView::DoMoveToItem(ScrollViewItem& view) {
    const ViewBounds bounds = view.GetBounds();
    glm::vec2 position = ContentPosition();
    if (IsVerticalView())
        position.y = -bounds.top();
    else
        position.x = -bounds.left();
    SetContentAnchoredPosition(position);
}

// Views

void PageView::VerifyMainItem(const IScrollViewItemDataHandler& record) {
    // Swaps the view only when the record needs another template, and leaves filling to the
    // caller. If no view can be made, mainItem() is null afterwards, so callers have to read it
    // again.
    ScrollViewItem* main = mainItem();
    if (!main || main->originName() == record.GetTemplateName()) return;
    ReadyRecycleItem(main);
    m_mainItem = nullptr;
    if (ScrollViewItem* view = GetItemByName(record.GetTemplateName())) {
        ActivateItem(*view, -1);
        SetMainItem(view);
    }
}

// Keeps a neighbour of the right template for refilling, whichever record it showed before. With
// no neighbour yet, DropBackup does nothing.
void PageView::VerifyBackupItem(const IScrollViewItemDataHandler& record) {
    ScrollViewItem* backup = backupItem();
    if (backup && backup->originName() == record.GetTemplateName()) return;
    DropBackup();
    if (ScrollViewItem* view = GetItemByName(record.GetTemplateName())) {
        ActivateItem(*view, -1);
        SetBackupItem(view);
    }
}

// The lower data index becomes the previous item, whatever the argument order. Both indices must
// therefore be set before the call, and two views of the same index are refused.
void PageView::LinkItem(ScrollViewItem* a, ScrollViewItem* b) {
    if (!a || !b) {
        Log::Warning("Pageview => __LinkItem failed , item is null");
        return;
    }
    if (a == b || a->dataIndex() == b->dataIndex()) {
        Log::Warning("Pageview => __LinkItem failed");
        return;
    }
    // Old links go first, so a neighbour moving from one side of the page to the other does not
    // stay linked on both.
    Unlink(*a);
    Unlink(*b);
    if (b->dataIndex() < a->dataIndex()) {
        a->SetPreItem(b);
        b->SetNextItem(a);
    } else {
        a->SetNextItem(b);
        b->SetPreItem(a);
    }
}

void PageView::SetItemAnchoredPositionByLinkItem(ScrollViewItem& view) {
    if (ScrollViewItem* previous = view.preItem())
        PlaceAfter(view, *previous);
    else if (ScrollViewItem* next = view.nextItem())
        PlaceBefore(view, *next);
}

void PageView::BringBackup(int index) {
    const ScrollViewRecord record = GetDataByIndex(index);
    if (!record) return;
    VerifyBackupItem(*record);
    ScrollViewItem* backup = backupItem();
    if (!backup) return;
    // The order matters: LinkItem compares data indices, so the index comes first, and FillItem
    // may resize the view, so the position is worked out last.
    backup->SetDataIndex(index);
    LinkItem(mainItem(), backup);
    FillItem(*backup, *record);
    SetItemAnchoredPositionByLinkItem(*backup);
}

void PageView::CheckItem() {
    ScrollViewItem* main = mainItem();
    if (!main) return;
    ScrollViewItem* backup = backupItem();
    const int index = main->dataIndex();
    // A neighbour is wanted on a side only if a record exists there and the live neighbour is not
    // already linked on that side.
    const bool wantPrevious = index > 0 && !(backup && main->preItem() == backup);
    const bool wantNext = index < DataCount() - 1 && !(backup && main->nextItem() == backup);
    const ViewBounds bounds = main->GetViewportBounds();
    // How far the current page has left its resting place, toward the previous page when positive.
    const float d = IsVerticalView() ? m_viewportBounds.top() - bounds.top() : bounds.left() - m_viewportBounds.left();
    // One unit of slack keeps a resting page from fetching a neighbour. With the viewport's left
    // at 0 and the page's left at 30, d is 30 and the previous page is brought in; at -30 it is
    // the next one.
    if (d > 1 && wantPrevious)
        BringBackup(index - 1);
    else if (d < -1 && wantNext)
        BringBackup(index + 1);
}

void PageView::OnLateUpdate() {
    CheckItem();
    ScrollView::OnLateUpdate();
}

// Records

void PageView::InitItem(int startIndex) {
    // A bad index returns before anything is recycled, so the pages on show stay as they are.
    if (m_dataList.empty() || startIndex < 0 || startIndex > DataCount() - 1) return;
    RecycleAllItem(false);
    const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(startIndex)];
    ScrollViewItem* view = GetItemByName(record.GetTemplateName());
    if (!view) return;
    ActivateItem(*view, -1);
    SetMainItem(view);
    FillItem(*view, record);
    Layout();
}

void PageView::OnRefresh() {
    if (m_dataList.empty()) return;
    ScrollViewItem* main = mainItem();
    if (!main) return InitItem(0);
    // The list may have shrunk under the current page: at index 4 with three records left, the
    // pager restarts on index 2.
    if (main->dataIndex() >= DataCount()) return InitItem(DataCount() - 1);
    const int index = main->dataIndex();
    const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(index)];
    VerifyMainItem(record);
    ScrollViewItem* verified = mainItem();
    if (!verified) return;
    FillItem(*verified, record);
    // A page of another template starts where the old one was laid out.
    if (verified != main) Layout();
    // The neighbour goes through BringBackup again because its record may now need another
    // template, and because the current view it was linked to may have been replaced.
    if (ScrollViewItem* backup = backupItem()) {
        if (backup->dataIndex() >= DataCount())
            DropBackup();
        else
            BringBackup(backup->dataIndex());
    }
}

// The data stays unchanged, but InsertData of the base still calls Refresh() afterwards, which
// just refills the live pages.
void PageView::OnInsertData(int, ScrollViewRecord) {
    Log::Error("PageView 不支持InsertData，请全量更新");
}

void PageView::OnDeleteData(int) {
    Log::Error("PageView 不支持DeleteData，请全量更新");
}

// Turning

void PageView::ScrollToItem(int index, engine::TweenCallback onFinish) {
    // A call refused here does not run onFinish. A turn in progress blocks a new one because its
    // completion still has to settle which view is the current page.
    if (index < 0 || index >= DataCount() || IsTweening()) return;
    ScrollToItem_Sub(index, moveTime, std::move(onFinish));
}

void PageView::ScrollToItemImmediately(int index) {
    if (index < 0 || index >= DataCount() || IsTweening()) return;
    ScrollToItem_Sub_Immediately(index);
}

void PageView::ScrollToItem_Sub(int index, float time, engine::TweenCallback onFinish) {
    ScrollViewItem* main = mainItem();
    if (!main) return;
    if (main->dataIndex() != index) {
        // A page several steps away is put next to the current one too, so every turn slides by one page.
        ScrollViewItem* backup = backupItem();
        // If no view can be made for the record, backupItem() is null and DoAutoScrollToItem
        // returns without a turn.
        if (!backup || backup->dataIndex() != index) BringBackup(index);
        DoAutoScrollToItem(backupItem(), time, std::move(onFinish));
        return;
    }
    DoAutoScrollToItem(main, time, std::move(onFinish));
}

void PageView::DoAutoScrollToItem(ScrollViewItem* target, float time, engine::TweenCallback onFinish) {
    if (!target) return;
    StopMovement();
    const ViewBounds bounds = target->GetBounds();
    glm::vec2 position = ContentPosition();
    if (IsVerticalView())
        position.y = -bounds.top();
    else
        position.x = -bounds.left();
    OnBeginScrollToItem(target);
    // The view could be destroyed while the tween runs, so the callback holds a handle and checks
    // it again.
    const engine::Handle<ScrollViewItem> turnedTo(target);
    // The usual 0.3 s passes unchanged; 0.1 would become 0.2 and 2 would become 0.5.
    DoContentScroll(position, std::clamp(time, 0.2f, 0.5f),
                    engine::TweenCallback::Bind(this, [this, turnedTo, onFinish = std::move(onFinish)] {
                        ScrollViewItem* page = turnedTo.Get();
                        // Reaching the neighbour makes it the current page, while sliding back to
                        // the current page discards the neighbour.
                        if (page && page == backupItem()) {
                            ReadyRecycleItem(mainItem());
                            SetMainItem(page);
                            // Without this the same view would hold both roles, and the next
                            // DropBackup would recycle the page on show.
                            m_backupItem = nullptr;
                        } else {
                            DropBackup();
                        }
                        if (ScrollViewItem* main = mainItem()) Unlink(*main);
                        // With five pages 1000 wide and no spacing or padding, a turn from index 1
                        // to 2 ends with the content at -2000; the new page is then laid out in
                        // the middle slot and the content returns to -1000.
                        Layout();
                        OnFinishScrollToItem(mainItem());
                        onFinish();
                    }));
}

void PageView::ScrollToItem_Sub_Immediately(int index) {
    ScrollViewItem* main = mainItem();
    ScrollViewItem* backup = backupItem();
    if (main && main->dataIndex() == index) return DoMoveToItem(*main);
    if (main && backup && backup->dataIndex() == index) {
        // The page shown is the current one from now on.
        SetMainItem(backup);
        // The old page stays live as the neighbour, and the links by data index still hold, so
        // dragging back needs no new view.
        SetBackupItem(main);
        return DoMoveToItem(*backup);
    }
    const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(index)];
    if (main && main->originName() != record.GetTemplateName()) {
        ReadyRecycleItem(main);
        m_mainItem = nullptr;
        main = nullptr;
    }
    if (!main) {
        main = GetItemByName(record.GetTemplateName());
        if (!main) return;
        ActivateItem(*main, -1);
        SetMainItem(main);
    }
    // The neighbour belonged beside the old index, so it goes before the current view is refilled
    // with the new record.
    DropBackup();
    Unlink(*main);
    FillItem(*main, record);
    Layout();
}

// Drags

void PageView::OnEndDrag(PointerEvent& e) {
    // A drag refused at its begin (during a turn, or while touch is off) turns nothing at its end.
    const bool begun = m_isDrag && m_AllowPlayerTouch;
    ScrollView::OnEndDrag(e);
    if (!begun || IsTweening() || Ignore()) return;
    const float dragTime = totalDragTime();
    // A drag of 0.4 s turns the page however short its distance, while one of 0.8 s is judged by
    // how far the page has moved.
    if (dragTime > m_geatureDragTime) return CheckAutoAdjust(e.position - e.pressPosition, dragTime);
    ScrollViewItem* main = mainItem();
    if (!main) {
        Log::Error("PageView Geature Check Error!");
        return;
    }
    // Toward the previous page when the finger went right (or down on a vertical pager).
    const bool towardPrevious = IsVerticalView() ? e.position.y < e.pressPosition.y : e.position.x > e.pressPosition.x;
    // At either end of the list the index becomes -1 or DataCount(), which ScrollToItem ignores.
    ScrollToItem(main->dataIndex() + (towardPrevious ? -1 : 1), engine::TweenCallback{});
}

void PageView::CheckAutoAdjust(glm::vec2 movement, float) {
    if (!mainItem()) return;
    if (IsVerticalView())
        VerticalAutoAdjust(movement);
    else
        HorizontalAutoAdjust(movement);
}

// The page stays while its trailing edge has not crossed the middle. In a viewport 1000 wide the
// middle is 500: dragged left by 300, the right edge is at 700 and the page snaps back; dragged by
// 600, it is at 400 and the next page follows.
void PageView::HorizontalAutoAdjust(glm::vec2 movement) {
    ScrollViewItem* main = mainItem();
    const int index = main->dataIndex();
    const ViewBounds bounds = main->GetViewportBounds();
    const float middle = m_viewportBounds.center.x;
    if (movement.x < 1) {
        if (index == DataCount() - 1) return DropBackup();
        ScrollToItem_Sub(bounds.right() > middle ? index : index + 1, moveTime);
    } else {
        if (index == 0) return DropBackup();
        ScrollToItem_Sub(bounds.left() < middle ? index : index - 1, moveTime);
    }
}

// Here y grows upward and the viewport spans 0 down to minus its height. With a height of 800 the
// middle is -400: a page pulled down until its top is at -300 stays, and at -500 the previous page
// takes over.
void PageView::VerticalAutoAdjust(glm::vec2 movement) {
    ScrollViewItem* main = mainItem();
    const int index = main->dataIndex();
    const ViewBounds bounds = main->GetViewportBounds();
    const float middle = m_viewportBounds.center.y;
    if (movement.y < 1) {
        if (index == 0) return;
        ScrollToItem_Sub(bounds.top() > middle ? index : index - 1, moveTime);
    } else if (movement.y > 1) {
        if (index == DataCount() - 1) return;
        ScrollToItem_Sub(bounds.bottom() < middle ? index : index + 1, moveTime);
    }
}

} // namespace pv
