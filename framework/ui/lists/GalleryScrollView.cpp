/*
 * Packs large and base records into rows, then keeps views for the records near the viewport.
 * Layout assigns positions and order keys, sorts m_dataList by key and refreshes the data indices.
 * The refresh and scroll checks depend on that order: record tops never rise from one index to the
 * next, so a scan downwards can stop at the first record below the viewport. Bottoms have no such
 * order beside a tall record, which is why scans near the top edge must look further. Horizontal
 * views fall back to the base layout.
 */
#include "framework/ui/lists/GalleryScrollView.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GalleryScrollView);

namespace {

// Passed to the drops at both ends; the scans that add views are not limited by it.
constexpr int kDropsPerCheck = 20;
// A right edge this close past the margin still fits: cells that fill a row exactly land on it.
constexpr float kRowTolerance = 0.01f;

} // namespace

void GalleryScrollView::OnCalculateItemPos() {
    if (!IsVerticalView()) return ScrollView::OnCalculateItemPos();
    // Laid out with no records too, so that an emptied gallery shrinks to its margins.
    OnCalculateItemPosByVertical();
    m_maxExtent = 0;
    for (const auto& record : m_dataList)
        m_maxExtent = std::max(m_maxExtent, GetSize(*record).y);
    UpdateContentSize();
}

void GalleryScrollView::OnCalculateItemPosByVertical() {
    const float left = static_cast<float>(m_padding.left), right = static_cast<float>(m_padding.right);
    const float sx = m_space.x, sy = m_space.y, bw = m_baseItemSize.x, bh = m_baseItemSize.y;
    const float rightLimit = m_viewportBounds.size.x - right + kRowTolerance;
    // Free slots are used first in, first out, and remain available after later rows have started,
    // so a base record can fill a gap beside a much earlier large one.
    std::deque<PosData> reserved;
    float y = -static_cast<float>(m_padding.top);
    int nextId = 0;
    float lowest = 0;
    for (const auto& record : m_dataList) {
        auto* gallery = dynamic_cast<IGalleryScrollViewItemDataHandler*>(record.get());
        if (gallery) {
            const glm::vec2 s = GetSize(*record);
            // A record takes its key before the slots beside it take theirs, so a row's keys
            // follow its starter. For a large record, another large one and a base one, with two
            // slots beside the first, the keys become 0, 3 and 1, and the base record sorts into
            // second place.
            int id = nextId++;
            if (!gallery->isBaseItem()) {
                record->SetPresetPos({left, y});
                // One column of slots is reserved beside a large record, and only if a base cell
                // fits the remaining width.
                if (left + s.x + sx + bw <= rightLimit) {
                    const float x = left + s.x + sx;
                    // With base height 300, spacing 10 and a record 610 high at y 0, slots start
                    // at 0 and -310; a third at -620 would end at -920, past the limit of -620.
                    for (float top = y; top - bh >= y - s.y - sy; top -= bh + sy)
                        reserved.push_back({nextId++, {x, top}});
                }
                y -= s.y + sy;
            } else if (!reserved.empty()) {
                const PosData slot = reserved.front();
                reserved.pop_front();
                record->SetPresetPos(slot.pos);
                // The slot's key replaces the one just drawn. The unused number leaves a gap,
                // which is harmless because keys are only compared.
                id = slot.id;
            } else {
                record->SetPresetPos({left, y});
                for (float x = left + s.x + sx; x + bw <= rightLimit; x += bw + sx)
                    reserved.push_back({nextId++, {x, y}});
                y -= s.y + sy;
            }
            gallery->SetId(id);
            record->SetIndex(id);
        }
        lowest = std::min(lowest, y);
    }
    const float bottom = static_cast<float>(m_padding.bottom);
    // y already includes the spacing after the last row, so it is taken off again. Top padding 20,
    // one record 300 high and spacing 10 give lowest -330, hence 320 plus the bottom padding.
    m_contentHeight = m_dataList.empty() ? bottom : std::abs(lowest + sy) + bottom;
    SortByIndex();
    RefreshDataIndex();
}

void GalleryScrollView::SortByIndex() {
    const auto byIndex = [](const ScrollViewRecord& a, const ScrollViewRecord& b) { return a->index() < b->index(); };
    if (std::is_sorted(m_dataList.begin(), m_dataList.end(), byIndex)) return;
    // Equal keys keep their list order: the pair's second half breaks ties.
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(m_dataList.size());
    for (std::size_t i = 0; i < m_dataList.size(); ++i)
        order.emplace_back(m_dataList[i]->index(), i);
    std::sort(order.begin(), order.end());
    std::vector<ScrollViewRecord> sorted;
    sorted.reserve(order.size());
    // Each position occurs once in the order, so no record is moved from twice.
    for (const auto& [key, at] : order)
        sorted.push_back(std::move(m_dataList[at]));
    m_dataList = std::move(sorted);
}

// Never shorter than the viewport either: a height of 500 in a viewport of 800 with a minimum of
// 600 gives 800. m_contentHeight keeps the unclamped value.
void GalleryScrollView::SetContentHeight(float height) {
    if (engine::ui::RectTransform* moved = Content())
        moved->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical,
                                         std::max({height, m_viewportBounds.size.y, MinContentHeigth}));
}

void GalleryScrollView::UpdateContentSize() {
    if (IsVerticalView())
        SetContentHeight(m_contentHeight);
    else
        ScrollView::UpdateContentSize();
}

void GalleryScrollView::OnRefresh() {
    RecycleAllItem(false);
    if (m_dataList.empty()) return;
    const glm::vec2 c = ContentPosition();
    if (!IsVerticalView()) {
        for (const auto& record : m_dataList)
            if (!ShowRecord(*record, false)) return;
        return;
    }
    for (std::size_t i = FirstCandidate(c); i < m_dataList.size(); ++i) {
        const IScrollViewItemDataHandler& record = *m_dataList[i];
        const float top = c.y + record.presetPos().y;
        if (top < m_viewportBounds.bottom()) break;
        // Skips instead of stopping, because a later record can still reach into view: a short
        // cell may end above the viewport while the next slot below it is visible.
        if (top - GetSize(record).y > m_viewportBounds.top()) continue;
        if (!ShowRecord(record, false)) return;
    }
}

void GalleryScrollView::CheckFirstItemIsNeedRecycle() {
    DropFromStart(kDropsPerCheck, nullptr);
}

void GalleryScrollView::CheckLastItemIsNeedRecycle() {
    DropFromEnd(kDropsPerCheck, nullptr);
}

// Continues from the last live view, so it adds nothing when no view exists; OnRefresh has to fill
// an empty list.
bool GalleryScrollView::CheckLastItemIsNeedUpdate() {
    ScrollViewItem* last = LastItem();
    if (!IsVerticalView() || !last) return false;
    const float contentY = ContentPosition().y;
    bool added = false;
    for (int i = last->dataIndex() + 1; i < DataCount(); ++i) {
        const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(i)];
        if (contentY + record.presetPos().y < m_viewportBounds.bottom()) break;
        if (!ShowRecord(record, false)) break;
        added = true;
    }
    return added;
}

bool GalleryScrollView::CheckFirstItemIsNeedUpdate() {
    ScrollViewItem* first = FirstItem();
    // A view can outlive its record: after ClearData and fewer AddData it names an index past the end.
    if (!IsVerticalView() || !first || first->dataIndex() > DataCount()) return false;
    const float contentY = ContentPosition().y, top = m_viewportBounds.top();
    // A base cell beside a tall record that comes earlier can reach into the viewport while records after it do
    // not, so the scan looks two viewports above the top before it gives up.
    const float reach = 2 * m_viewportBounds.size.y;
    int lowestVisible = -1;
    for (int i = first->dataIndex() - 1; i >= 0; --i) {
        const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(i)];
        const float bottom = contentY + record.presetPos().y - GetSize(record).y;
        // Overwritten as the scan moves back, so it ends as the earliest record whose bottom is at
        // or below the viewport's top.
        if (bottom <= top) lowestVisible = i;
        if (bottom - top >= reach) break;
    }
    if (lowestVisible < 0) return false;
    // Shows the hidden records in between too. That keeps the views an unbroken run of indices, on
    // which the next scan from the first view relies.
    for (int i = first->dataIndex() - 1; i >= lowestVisible; --i)
        if (!ShowRecord(*m_dataList[static_cast<std::size_t>(i)], true)) break;
    return true;
}

void GalleryScrollView::ScrollToPos(glm::vec2 position, float time, engine::TweenCallback onFinish) {
    if (IsTweening() || m_isDrag) return;
    engine::ui::RectTransform* moved = Content();
    if (!moved) return;
    StopMovement();
    const int axis = IsVerticalView() ? 1 : 0;
    // The tween may outlive the content, so its callbacks test a handle instead of keeping the raw
    // pointer.
    const engine::Handle<engine::ui::RectTransform> handle(moved);
    auto& move = engine::Tweens::To<float>([handle, axis] { return handle ? handle->anchoredPosition()[axis] : 0.0f; },
                                           [handle, axis](const float& value) {
                                               if (!handle) return;
                                               // Reading the whole position and replacing one
                                               // component leaves the other axis untouched while
                                               // the tween runs.
                                               glm::vec2 anchored = handle->anchoredPosition();
                                               anchored[axis] = value;
                                               handle->SetAnchoredPosition(anchored);
                                           },
                                           position[axis], time);
    move.SetTarget(engine::Handle<engine::Tracked>(moved));
    engine::Sequence& sequence = engine::Tweens::NewSequence();
    sequence.Append(move);
    sequence.SetEase(engine::Ease::OutQuad);
    sequence.SetTarget(engine::Handle<engine::Tracked>(this));
    sequence.OnComplete(engine::TweenCallback::Bind(this, [this, onFinish = std::move(onFinish)] {
        // Cleared before onFinish, since that callback may start another scroll, whose sequence a
        // later reset would wipe out.
        m_seq = nullptr;
        onFinish();
    }));
    m_seq = &sequence;
}

void GalleryScrollView::Describe(engine::Fields& fields) {
    ScrollView::Describe(fields);
    fields("m_baseItemSize", m_baseItemSize)("MinContentHeigth", MinContentHeigth);
}

} // namespace pv
