/*
 * Places records in rows or columns of straightCount and keeps views for those crossing the
 * viewport. Layout stores each record's top-left corner, with y falling as rows go down; OnRefresh
 * then builds the views from scratch, and scrolling drops views at one end before adding at the
 * other. The adding steps start from the first or last live view, so with none left they do
 * nothing until OnRefresh fills the grid.
 */
#include "framework/ui/lists/GridView.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GridView);

namespace {

// Also caps how many views one check adds; the rest wait for later checks.
constexpr int kItemsPerCheck = 10;

} // namespace

// With straightCount 3, no padding, cells of 100 and spacing 10, records land at x 0, 110 and 220,
// and the fourth starts a row at y -110. The step down uses the height of the record that fills
// the row. A count of 1 or less gives every record its own row.
void GridView::OnCalculateItemPosByVertical() {
    const float left = static_cast<float>(m_padding.left);
    float x = left, y = -static_cast<float>(m_padding.top);
    int onRow = 0;
    float previousHeight = 0;
    for (const auto& record : m_dataList) {
        const glm::vec2 s = GetSize(*record);
        record->SetPresetPos({x, y});
        if (record->IsSpaceItem()) {
            // A spacer closes the open row first, below that row's height.
            if (onRow > 0) y -= previousHeight + m_space.y;
            // Replaces the position set above, which lay in the open row. After an unfinished row
            // of cells 100 high at y 0, with spacing 10, a spacer 40 high moves to -110 and the
            // next record to -160.
            record->SetPresetPos({left, y});
            onRow = 0;
            y -= s.y + m_space.y;
            x = left;
        } else if (++onRow < straightCount) {
            x += s.x + m_space.x;
        } else {
            onRow = 0;
            y -= s.y + m_space.y;
            x = left;
        }
        previousHeight = s.y;
    }
}

// Fills each column downwards before moving right: with straightCount 2, cells of 100 and spacing
// 10, the positions are (0, 0), (0, -110) and (110, 0).
void GridView::OnCalculateItemPosByHorizontal() {
    const float top = -static_cast<float>(m_padding.top);
    float x = static_cast<float>(m_padding.left), y = top;
    int onColumn = 0;
    float previousWidth = 0;
    for (const auto& record : m_dataList) {
        const glm::vec2 s = GetSize(*record);
        record->SetPresetPos({x, y});
        if (record->IsSpaceItem()) {
            if (onColumn > 0) x += previousWidth + m_space.x;
            record->SetPresetPos({x, top});
            onColumn = 0;
            x += s.x + m_space.x;
            y = top;
        } else if (++onColumn < straightCount) {
            y -= s.y + m_space.y;
        } else {
            onColumn = 0;
            x += s.x + m_space.x;
            y = top;
        }
        previousWidth = s.x;
    }
}

void GridView::OnRefresh() {
    RecycleAllItem(false);
    if (m_dataList.empty()) return;
    const glm::vec2 c = ContentPosition();
    bool shown = false;
    for (std::size_t i = FirstCandidate(c); i < m_dataList.size(); ++i) {
        const IScrollViewItemDataHandler& record = *m_dataList[i];
        const glm::vec2 p = c + record.presetPos(), s = GetSize(record);
        if (!IsRectCrossRect(p, p + glm::vec2(s.x, -s.y), m_viewportBounds)) {
            // Visible records are treated as one run: misses before it are skipped, and the first
            // miss after it ends the scan.
            if (shown) break;
            continue;
        }
        if (!ShowRecord(record, false)) return;
        shown = true;
    }
}

void GridView::OnScrollUp(bool check) {
    if (!check) return;
    CheckFirstStrandIsNeedRecycle();
    CheckLastStrandIsNeedUpdate();
}

void GridView::OnScrollDown(bool check) {
    if (!check) return;
    CheckLastStrandIsNeedRecycle();
    CheckFirstStrandIsNeedUpdate();
}

void GridView::CheckFirstStrandIsNeedRecycle() {
    DropFromStart(kItemsPerCheck, nullptr);
}

void GridView::CheckLastStrandIsNeedRecycle() {
    DropFromEnd(kItemsPerCheck, nullptr);
}

bool GridView::CheckLastStrandIsNeedUpdate() {
    ScrollViewItem* last = LastItem();
    if (!last) return false;
    const glm::vec2 c = ContentPosition();
    bool added = false;
    // With the last view at index 4 and enough records, the end is 15, so indices 5 to 14 are
    // tried.
    const int end = std::min(DataCount(), last->dataIndex() + 1 + kItemsPerCheck);
    for (int i = last->dataIndex() + 1; i < end; ++i) {
        const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(i)];
        const glm::vec2 p = c + record.presetPos();
        if (IsVerticalView() ? p.y < m_viewportBounds.bottom() : p.x > m_viewportBounds.right()) break;
        if (!ShowRecord(record, false)) break;
        added = true;
    }
    return added;
}

// A first index equal to the count is still accepted, because the scan starts one below it, at the
// last record.
bool GridView::CheckFirstStrandIsNeedUpdate() {
    ScrollViewItem* first = FirstItem();
    // A view can outlive its record: after ClearData and fewer AddData it names an index past the end.
    if (!first || first->dataIndex() > DataCount()) return false;
    const glm::vec2 c = ContentPosition();
    bool added = false;
    // The bound is exclusive, so -1 lets index 0 be reached. From a first view at 25 it is 14, and
    // 24 down to 15 are tried.
    const int end = std::max(-1, first->dataIndex() - 1 - kItemsPerCheck);
    for (int i = first->dataIndex() - 1; i > end; --i) {
        const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(i)];
        // The record's current size: one laid out from its template has no size of its own.
        const glm::vec2 p = c + record.presetPos(), s = GetSize(record);
        // Tests the far edge, since a record that starts above the viewport may still hang into
        // it: with the top at 0, one at y 50 and 100 high ends at -50 and is shown.
        if (IsVerticalView() ? m_viewportBounds.top() < p.y - s.y : p.x + s.x < m_viewportBounds.left()) break;
        if (!ShowRecord(record, true)) break;
        added = true;
    }
    return added;
}

void GridView::Describe(engine::Fields& fields) {
    ScrollView::Describe(fields);
    fields("straightCount", straightCount);
}

} // namespace pv
