/*
 * Shows a long list of records with about as many views as fit the viewport. Refresh() gives the
 * records preset positions, sizes the content and builds a linked chain of views; from then on
 * LateUpdate() compares the content's position with the last frame's, drops views from one end of
 * the chain and adds them at the other. Dropped views wait in a list where they can be reused at
 * once, and the rest go to the pool when the step ends. Tweens move just the content, and the
 * views follow in that step. Init() must run first, since the viewport and the content's anchors
 * are set there.
 */
#include "framework/ui/lists/ScrollView.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ScrollView);

using engine::Log;
using engine::ui::RectTransform;

namespace {

// Moves of this many units or less in a frame leave the views as they are.
constexpr float kMoveEpsilon = 0.1f;
// Bounds the views dropped or added in one check, so records of zero size, which never fill the
// viewport, cannot pull in the whole list in one frame.
constexpr int kItemsPerCheck = 10;

} // namespace

void ScrollPadding::Describe(engine::Fields& fields) {
    fields("left", left)("right", right)("top", top)("bottom", bottom);
}

// Set-up and content

void ScrollView::Init() {
    if (m_isInit) return;
    m_isInit = true;
    // With both axes on the set-up stops here, and the viewport, the content's anchors and the
    // template list stay as they were.
    if (horizontal && vertical) return;
    if (rect_itemPool) rect_itemPool->gameObject().SetActive(false);
    if (rect_templatePool) rect_templatePool->gameObject().SetActive(false);
    const glm::vec2 size = viewRect().size();
    // Viewport coordinates start at the top-left corner with y growing upward: a view of 1000 by
    // 800 has its centre at (500, -400), left and top at 0, right at 1000 and bottom at -800.
    m_viewportBounds = {{size.x * 0.5f, -size.y * 0.5f}, size};
    InitContent();
    // A template list that is already filled wins; the pool's children are the fallback.
    if (m_templateList.empty() && rect_templatePool) {
        for (engine::Transform* child : rect_templatePool->children())
            m_templateList.emplace_back(&child->gameObject());
    }
}

void ScrollView::InitContent() {
    RectTransform* moved = Content();
    if (!moved) return;
    // Read before the anchors change, because a rectangle's size can depend on them, and written
    // back afterwards. From then on position (0, 0) means that the top-left corners of content and
    // viewport meet.
    const glm::vec2 size = moved->size();
    moved->SetAnchors({0, 1}, {0, 1});
    moved->SetPivot({0, 1});
    moved->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    moved->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
    moved->SetAnchoredPosition({0, 0});
}

// The content is kept at least as large as the viewport, so the scroll range used for clamping
// never turns negative.
void ScrollView::SetContentWidth(float width) {
    if (RectTransform* moved = Content())
        moved->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, std::max(width, m_viewportBounds.size.x));
}

void ScrollView::SetContentHeight(float height) {
    if (RectTransform* moved = Content())
        moved->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::max(height, m_viewportBounds.size.y));
}

// The end of the last record sets the length, with no spacing after it: a preset y of -900, a
// height of 100 and a bottom padding of 20 give 1020.
void ScrollView::UpdateContentSize() {
    if (m_dataList.empty()) return;
    const IScrollViewItemDataHandler& last = *m_dataList.back();
    const glm::vec2 size = GetSize(last);
    if (IsVerticalView())
        SetContentHeight(std::abs(last.presetPos().y - size.y) + static_cast<float>(m_padding.bottom));
    else
        SetContentWidth(last.presetPos().x + size.x + static_cast<float>(m_padding.right));
}

// Sizing belongs in the hook before OnLayout: the pager's OnLayout reads the content's size to
// find its slots.
void ScrollView::Layout() {
    OnBeforeLayout();
    OnLayout();
    OnAfterLayout();
}

glm::vec2 ScrollView::ContentPosition() const {
    const RectTransform* moved = Content();
    return moved ? moved->anchoredPosition() : glm::vec2(0.0f);
}

glm::vec2 ScrollView::ContentSize() const {
    const RectTransform* moved = Content();
    return moved ? moved->size() : glm::vec2(0.0f);
}

// Data

void ScrollView::AddData(ScrollViewRecord record) {
    if (!record) return;
    record->SetIndex(DataCount());
    m_dataList.push_back(std::move(record));
    ++m_dataVersion;
}

// The change itself sits in the On hook, so a derived list can refuse it. Refresh() follows in
// either case.
void ScrollView::InsertData(int index, ScrollViewRecord record) {
    OnInsertData(index, std::move(record));
    Refresh();
}

void ScrollView::OnInsertData(int index, ScrollViewRecord record) {
    // An index equal to DataCount() appends. The records behind an insertion are renumbered below,
    // since views find their neighbours by index.
    if (!record || index < 0 || index > DataCount()) return;
    m_dataList.insert(m_dataList.begin() + index, std::move(record));
    ++m_dataVersion;
    RefreshDataIndex();
}

void ScrollView::DeleteData(int index) {
    OnDeleteData(index);
    Refresh();
}

void ScrollView::OnDeleteData(int index) {
    if (index < 0 || index >= DataCount()) return;
    m_dataList.erase(m_dataList.begin() + index);
    ++m_dataVersion;
    RefreshDataIndex();
}

void ScrollView::Clear() {
    RecycleAllItem(false);
    ClearData();
}

// Unlike Clear(), the views go to the pool now instead of waiting for the frame step.
void ScrollView::ClearImmediately() {
    RecycleAllItem(true);
    ClearData();
}

void ScrollView::RecycleAllItem(bool immediately) {
    for (ScrollViewItem* view = FirstItem(); view;) {
        // Read ahead, because ReadyRecycleItem clears the view's links.
        ScrollViewItem* next = view->nextItem();
        ReadyRecycleItem(view);
        view = next;
    }
    m_firstItem = nullptr;
    m_lastItem = nullptr;
    if (immediately) CheckWaitRecycleItem();
}

ScrollViewRecord ScrollView::GetDataByIndex(int index) const {
    if (index < 0 || index >= DataCount()) return nullptr;
    return m_dataList[static_cast<std::size_t>(index)];
}

void ScrollView::RefreshDataIndex() {
    for (std::size_t i = 0; i < m_dataList.size(); ++i)
        m_dataList[i]->SetIndex(static_cast<int>(i));
}

// A record's own size wins over its template's, and an unknown template gives zero. The cast is
// unchecked, so each template has to carry a RectTransform.
glm::vec2 ScrollView::GetSize(const IScrollViewItemDataHandler& record) const {
    if (record.IsSizeValid()) return record.size();
    for (const auto& candidate : m_templateList) {
        if (candidate && candidate->name() == record.GetTemplateName())
            return static_cast<const RectTransform&>(candidate->transform()).size();
    }
    return {0, 0};
}

glm::vec2 ScrollView::GetSize(int index) const {
    const ScrollViewRecord record = GetDataByIndex(index);
    return record ? GetSize(*record) : glm::vec2(0.0f);
}

// Layout and the full rebuild

void ScrollView::Refresh() {
    OnCalculateItemPos();
    // Remembers which inputs the positions were computed from, so a later jump can tell whether
    // they still hold.
    m_layoutKey = LayoutKey();
    m_hasLayout = true;
    OnRefresh();
}

std::size_t ScrollView::Mix(std::size_t seed, glm::vec2 value) {
    const std::hash<float> hash;
    return Mix(Mix(seed, hash(value.x)), hash(value.y));
}

// Mixes the inputs of the position calculation into one number: data and size changes, record
// count, padding, spacing, viewport, axis and template sizes. Anything new that positions come to
// depend on must be added here, or a long jump would rebuild the views from outdated positions.
std::size_t ScrollView::LayoutKey() const {
    std::size_t key = Mix(m_dataVersion, IScrollViewItemDataHandler::SizeWrites());
    key = Mix(key, m_dataList.size());
    key = Mix(key, glm::vec2(m_padding.left, m_padding.right));
    key = Mix(key, glm::vec2(m_padding.top, m_padding.bottom));
    key = Mix(Mix(key, m_space), m_viewportBounds.size);
    key = Mix(key, static_cast<std::size_t>(IsVerticalView()));
    for (const auto& made : m_templateList)
        if (made) key = Mix(key, static_cast<const RectTransform&>(made->transform()).size());
    return key;
}

void ScrollView::OnCalculateItemPos() {
    if (m_dataList.empty()) return;
    if (IsVerticalView())
        OnCalculateItemPosByVertical();
    else
        OnCalculateItemPosByHorizontal();
    const int axis = IsVerticalView() ? 1 : 0;
    // FirstCandidate relies on this being the largest extent along the axis; a smaller value could
    // make it skip a record that is still visible.
    m_maxExtent = 0;
    for (const auto& record : m_dataList)
        m_maxExtent = std::max(m_maxExtent, GetSize(*record)[axis]);
    UpdateContentSize();
}

// Positions run downward: with a top padding of 10, records 100 high and a spacing of 5, the y
// values are -10, -115 and -220.
void ScrollView::OnCalculateItemPosByVertical() {
    const float x = static_cast<float>(m_padding.left);
    float y = -static_cast<float>(m_padding.top);
    for (const auto& record : m_dataList) {
        record->SetPresetPos({x, y});
        y -= GetSize(*record).y + m_space.y;
    }
}

void ScrollView::OnCalculateItemPosByHorizontal() {
    float x = static_cast<float>(m_padding.left);
    const float y = -static_cast<float>(m_padding.top);
    for (const auto& record : m_dataList) {
        record->SetPresetPos({x, y});
        x += GetSize(*record).x + m_space.x;
    }
}

// Rectangles that merely touch at an edge count as crossing, because the comparisons are strict.
bool ScrollView::IsRectCrossRect(glm::vec2 leftTop, glm::vec2 rightBottom, const ViewBounds& rect) {
    return !(rightBottom.x < rect.left() || leftTop.x > rect.right() || leftTop.y < rect.bottom() ||
             rightBottom.y > rect.top());
}

std::size_t ScrollView::FirstCandidate(glm::vec2 c) const {
    // Records laid out in order start further along the axis one after another, so the ones that lie wholly before
    // the viewport even at the largest record size form a prefix; skipping it keeps a rebuild as cheap in a long list
    // as in a short one.
    if (m_dataList.empty() || !m_dataList.front()->IsPresetPosValid() || !m_dataList.back()->IsPresetPosValid())
        return 0;
    const ViewBounds& view = m_viewportBounds;
    const bool verticalView = IsVerticalView();
    const float extent = m_maxExtent;
    // With the viewport's top at 0, the content at y = 1000 and a largest extent of 100, a record
    // at -850 gives 150 - 100 = 50 and is skipped; one at -900 gives 0 and is the first candidate.
    const auto before = [&](const ScrollViewRecord& record) {
        const glm::vec2 p = c + record->presetPos();
        return verticalView ? p.y - extent > view.top() : p.x + extent < view.left();
    };
    // A binary search, valid because the test is true for a leading run of records and false from
    // there on.
    return static_cast<std::size_t>(std::partition_point(m_dataList.begin(), m_dataList.end(), before) -
                                    m_dataList.begin());
}

void ScrollView::OnRefresh() {
    // The old views are queued rather than pooled, so the loop below picks them up again by
    // template.
    RecycleAllItem(false);
    if (m_dataList.empty()) return;
    const glm::vec2 c = ContentPosition();
    const ViewBounds& view = m_viewportBounds;
    glm::vec2 p(static_cast<float>(m_padding.left), -static_cast<float>(m_padding.top));
    for (std::size_t i = FirstCandidate(c); i < m_dataList.size(); ++i) {
        const IScrollViewItemDataHandler& record = *m_dataList[i];
        const glm::vec2 s = GetSize(record);
        // A record without a preset position follows on from the running position of the one
        // before it.
        if (record.IsPresetPosValid()) p = record.presetPos();
        if (IsRectCrossRect(c + p, c + p + glm::vec2(s.x, -s.y), view)) {
            ScrollViewItem* item = GetItemByName(record.GetTemplateName());
            if (!item) return;
            ActivateItem(*item, -1);
            FillItem(*item, record);
            item->SetAnchoredPositionByLeftTopPos(p);
            AppendToChain(*item);
        }
        if (IsVerticalView()) {
            p.y -= s.y + m_space.y;
            // Positions only move further away from here, so the first record starting beyond the
            // far edge ends the loop.
            if (c.y + p.y < view.bottom()) break;
        } else {
            p.x += s.x + m_space.x;
            if (view.right() < c.x + p.x) break;
        }
    }
}

// Views

void ScrollView::ForeachItem(const ItemAction& action) {
    for (ScrollViewItem* view = FirstItem(); view; view = view->nextItem())
        action(*view);
}

ScrollViewItem* ScrollView::FindItem(const std::any& parameter) {
    for (ScrollViewItem* view = FirstItem(); view; view = view->nextItem())
        if (view->IsMatch(parameter)) return view;
    return nullptr;
}

ScrollViewItem* ScrollView::FindItem(const std::any& parameter, const Match& match) {
    for (ScrollViewItem* view = FirstItem(); view; view = view->nextItem())
        if (match(parameter, *view)) return view;
    return nullptr;
}

// Gives the index stored in the record, or -1 for an empty parameter or no match.
int ScrollView::FindItemDataIndex(const std::any& parameter, const DataMatch& match) const {
    if (!parameter.has_value()) return -1;
    for (const auto& record : m_dataList)
        if (match(parameter, *record)) return record->index();
    return -1;
}

void ScrollView::RefreshItem() {
    for (ScrollViewItem* view = FirstItem(); view; view = view->nextItem())
        view->Refresh();
}

int ScrollView::GetFirstItemIndex() const {
    const ScrollViewItem* first = FirstItem();
    return first ? first->dataIndex() : 0;
}

glm::vec2 ScrollView::GetFirstItemLeftTopPos() const {
    ScrollViewItem* first = FirstItem();
    if (!first) return {static_cast<float>(m_padding.left), -static_cast<float>(m_padding.top)};
    const ViewBounds bounds = first->GetBounds();
    return {bounds.left(), bounds.top()};
}

// Looks among the views dropped this frame first, then in the pool, and clones a template last.
// The returned view is in neither list any more, so the caller has to activate and keep it, or
// hand it back through ReadyRecycleItem. Null means that no usable template exists.
ScrollViewItem* ScrollView::GetItemByName(const std::string& templateName) {
    for (auto* list : {&m_waitRecycleItemList, &m_itemPoolList}) {
        const auto found = std::find_if(list->begin(), list->end(), [&](const engine::Handle<ScrollViewItem>& view) {
            return view && view->originName() == templateName;
        });
        if (found != list->end()) {
            ScrollViewItem* view = found->Get();
            list->erase(found);
            return view;
        }
    }
    return CreateItem(templateName);
}

ScrollViewItem* ScrollView::CreateItem(const std::string& templateName) {
    const auto found =
        std::find_if(m_templateList.begin(), m_templateList.end(),
                     [&](const engine::Handle<engine::Object>& t) { return t && t->name() == templateName; });
    engine::Object* clone = found == m_templateList.end() ? nullptr : engine::Instantiate(**found, rect_itemPool.Get());
    ScrollViewItem* view = clone ? clone->GetComponent<ScrollViewItem>() : nullptr;
    if (!view) {
        Log::Error("ScrollView: no template named \"{}\" carries an IScrollViewItemHandler view", templateName);
        // A clone without the view component is of no use and would otherwise stay behind under
        // the pool.
        if (clone) engine::DestroyImmediate(clone);
        return nullptr;
    }
    view->Create(templateName);
    view->Init();
    return view;
}

// A position below zero puts the view last among its siblings, and 0 puts it first, so sibling
// order follows the chain. A view taken from the waiting list is usually still under the content
// and is not reparented.
void ScrollView::ActivateItem(ScrollViewItem& view, int position) {
    view.SetStatus(ItemStatus::Using);
    RectTransform* parent = Content();
    if (view.transform().parent() != parent) view.transform().SetParent(parent, false);
    if (position < 0)
        view.transform().SetAsLastSibling();
    else
        view.transform().SetSiblingIndex(position);
    view.Activate();
}

// A record without a size of its own leaves the view's size alone. Run this before placing a view
// by its bottom or right edge, since the size may change here.
void ScrollView::FillItem(ScrollViewItem& view, const IScrollViewItemDataHandler& record) {
    if (record.IsSizeValid()) view.SetSize(record.size());
    view.RefreshData(record.index(), record.GetData());
}

// In an empty chain the view becomes both ends. Its own links are overwritten, so it must not
// still belong to a chain.
void ScrollView::AppendToChain(ScrollViewItem& view) {
    ScrollViewItem* last = LastItem();
    view.SetPreItem(last);
    view.SetNextItem(nullptr);
    if (last) last->SetNextItem(&view);
    if (!FirstItem()) m_firstItem = &view;
    m_lastItem = &view;
}

void ScrollView::PrependToChain(ScrollViewItem& view) {
    ScrollViewItem* first = FirstItem();
    view.SetNextItem(first);
    view.SetPreItem(nullptr);
    if (first) first->SetPreItem(&view);
    if (!LastItem()) m_lastItem = &view;
    m_firstItem = &view;
}

// Places the view at the record's preset position, so the positions must have been calculated
// before.
bool ScrollView::ShowRecord(const IScrollViewItemDataHandler& record, bool atFront) {
    ScrollViewItem* view = GetItemByName(record.GetTemplateName());
    if (!view) return false;
    ActivateItem(*view, atFront ? 0 : -1);
    FillItem(*view, record);
    if (atFront)
        PrependToChain(*view);
    else
        AppendToChain(*view);
    view->SetAnchoredPositionByLeftTopPos(record.presetPos());
    return true;
}

// The fallback for records without a preset position, and the way the pager places its next page:
// below a view whose bottom is -300, a spacing of 10 puts the top at -310.
void ScrollView::PlaceAfter(ScrollViewItem& view, ScrollViewItem& previous) {
    const ViewBounds b = previous.GetBounds();
    if (IsVerticalView())
        view.SetAnchoredPositionByLeftTopPos({b.left(), b.bottom() - m_space.y});
    else
        view.SetAnchoredPositionByLeftTopPos({b.right() + m_space.x, b.top()});
}

void ScrollView::PlaceBefore(ScrollViewItem& view, ScrollViewItem& next) {
    const ViewBounds b = next.GetBounds();
    if (IsVerticalView())
        view.SetAnchoredPositionByLeftBottomPos({b.left(), b.top() + m_space.y});
    else
        view.SetAnchoredPositionByRightTopPos({b.left() - m_space.x, b.top()});
}

// Closes the gap between the neighbours but leaves m_firstItem and m_lastItem alone, so a caller
// that removes an end must move that handle itself. The view keeps its parent until
// CheckWaitRecycleItem runs.
void ScrollView::ReadyRecycleItem(ScrollViewItem* view) {
    if (!view) return;
    ScrollViewItem* previous = view->preItem();
    ScrollViewItem* next = view->nextItem();
    if (previous) previous->SetNextItem(next);
    if (next) next->SetPreItem(previous);
    view->SetPreItem(nullptr);
    view->SetNextItem(nullptr);
    view->SetStatus(ItemStatus::WaitRecycle);
    m_waitRecycleItemList.emplace_back(view);
}

void ScrollView::CheckWaitRecycleItem() {
    // The list is moved out first, so a view queued while Recycle() runs lands in the new list
    // instead of disturbing this loop.
    const auto waiting = std::move(m_waitRecycleItemList);
    m_waitRecycleItemList.clear();
    for (const auto& handle : waiting) {
        ScrollViewItem* view = handle.Get();
        if (!view) continue;
        view->SetStatus(ItemStatus::Standby);
        view->SetObjName(view->originName());
        if (rect_itemPool)
            view->transform().SetParent(rect_itemPool.Get(), false);
        else
            Log::Error("ScrollView itemPool is null");
        view->Recycle();
        m_itemPoolList.push_back(handle);
    }
}

// Dropping the last remaining view from one end leaves the other handle on a view that is already
// queued; this clears both together.
void ScrollView::SettleChain() {
    if (!FirstItem() || !LastItem()) {
        m_firstItem = nullptr;
        m_lastItem = nullptr;
    }
}

// The per-frame step

void ScrollView::LateUpdate() {
    MyScrollRect::LateUpdate();
    OnLateUpdate();
    // Comes last, so the views dropped in this step could be reused by it before the remainder is
    // parked in the pool.
    CheckWaitRecycleItem();
}

void ScrollView::OnLateUpdate() {
    if (!Content() || !m_isInit) return;
    const glm::vec2 previous = m_contentPreAnchoredPosition, current = ContentPosition();
    const int axis = IsVerticalView() ? 1 : 0;
    const float moved = current[axis] - previous[axis];
    // A jump of a whole viewport or more leaves no view worth keeping, so the chain is rebuilt: in
    // a view 800 high, 300 is handled at the ends and 900 rebuilds. The scroll hooks then get
    // false and skip their work.
    const bool check = std::abs(moved) < m_viewportBounds.size[axis];
    if (!check) {
        // Nothing the layout depends on changed: only the views are rebuilt, which costs the same in any length.
        if (m_hasLayout && m_layoutKey == LayoutKey())
            OnRefresh();
        else
            Refresh();
    }
    // A growing y moves the content up and exposes later records, while a growing x moves it right
    // and exposes earlier ones.
    if (moved > kMoveEpsilon) {
        if (axis == 1)
            OnScrollUp(check);
        else
            OnScrollRight(check);
    } else if (moved < -kMoveEpsilon) {
        if (axis == 1)
            OnScrollDown(check);
        else
            OnScrollLeft(check);
    }
    if (std::abs(moved) > kMoveEpsilon) RefillWhenBlank();
    OnValueChanged(previous, current);
    const glm::vec2 speed = velocity();
    // The threshold applies to the squared speed, so it stands for 0.00001 units per second. A
    // tween writes the position directly, which is why it is tested separately.
    if (OnScrolling && (glm::dot(speed, speed) >= 1e-10f || IsTweening())) OnScrolling(m_isDrag, previous, current);
    m_contentPreAnchoredPosition = current;
}

// Once every view has been dropped, the chain has no end from which to add the next record, so it
// is rebuilt from the positions.
void ScrollView::RefillWhenBlank() {
    if (!FirstItem() && !m_dataList.empty()) OnRefresh();
}

// Dropping comes before adding, so the views that left at the start are available for the records
// appearing at the end. OnReuseItem runs only if a view was added.
void ScrollView::OnScrollUp(bool check) {
    if (!check) return;
    CheckFirstItemIsNeedRecycle();
    if (CheckLastItemIsNeedUpdate()) OnReuseItem(ScrollDirection::Up);
}

void ScrollView::OnScrollDown(bool check) {
    if (!check) return;
    CheckLastItemIsNeedRecycle();
    if (CheckFirstItemIsNeedUpdate()) OnReuseItem(ScrollDirection::Down);
}

void ScrollView::OnScrollLeft(bool check) {
    if (!check) return;
    CheckFirstItemIsNeedRecycle();
    if (CheckLastItemIsNeedUpdate()) OnReuseItem(ScrollDirection::Left);
}

void ScrollView::OnScrollRight(bool check) {
    if (!check) return;
    CheckLastItemIsNeedRecycle();
    if (CheckFirstItemIsNeedUpdate()) OnReuseItem(ScrollDirection::Right);
}

// Drops leading views until one reaches the viewport; the chain is in order, so the search can
// stop there. With the top at 0, a view whose bottom is at 20 goes and one at -5 stays.
void ScrollView::DropFromStart(int limit, const char* error) {
    int dropped = 0;
    for (ScrollViewItem* first = FirstItem(); first && first->isUsing(); first = FirstItem()) {
        const ViewBounds b = first->GetViewportBounds();
        if (IsVerticalView() ? b.bottom() <= m_viewportBounds.top() : b.right() >= m_viewportBounds.left()) break;
        // Moved on before recycling, which clears the link to the next view.
        m_firstItem = first->nextItem();
        ReadyRecycleItem(first);
        if (++dropped >= limit) {
            if (error) Log::Error("{}", error);
            break;
        }
    }
    SettleChain();
}

void ScrollView::DropFromEnd(int limit, const char* error) {
    int dropped = 0;
    for (ScrollViewItem* last = LastItem(); last && last->isUsing(); last = LastItem()) {
        const ViewBounds b = last->GetViewportBounds();
        if (IsVerticalView() ? b.top() >= m_viewportBounds.bottom() : b.left() <= m_viewportBounds.right()) break;
        // Moved back before recycling, which clears the link to the previous view.
        m_lastItem = last->preItem();
        ReadyRecycleItem(last);
        if (++dropped >= limit) {
            if (error) Log::Error("{}", error);
            break;
        }
    }
    SettleChain();
}

void ScrollView::CheckFirstItemIsNeedRecycle() {
    DropFromStart(kItemsPerCheck, "__CheckFirstItemIsNeedRecycle, 循环超过了10次，请检查代码");
}

void ScrollView::CheckLastItemIsNeedRecycle() {
    DropFromEnd(kItemsPerCheck, "__CheckLastItemIsNeedRecycle, 循环超过了10次，请检查代码");
}

// Extends the chain while its last view ends inside the viewport. With the bottom at -800, a last
// view of index 7 ending at -750 calls for record 8, and one ending at -800 stops the loop. Each
// added view becomes the end that is tested next.
bool ScrollView::CheckLastItemIsNeedUpdate() {
    bool added = false;
    int count = 0;
    for (ScrollViewItem* last = LastItem(); last && last->isUsing() && last->dataIndex() < DataCount() - 1;
         last = LastItem()) {
        const ViewBounds b = last->GetViewportBounds();
        if (IsVerticalView() ? b.bottom() <= m_viewportBounds.bottom() : b.right() >= m_viewportBounds.right()) break;
        const ScrollViewRecord record = m_dataList[static_cast<std::size_t>(last->dataIndex()) + 1];
        ScrollViewItem* view = GetItemByName(record->GetTemplateName());
        if (!view) break;
        ActivateItem(*view, -1);
        FillItem(*view, *record);
        AppendToChain(*view);
        if (record->IsPresetPosValid()) {
            Log::Info("使用预设位置");
            view->SetAnchoredPositionByLeftTopPos(record->presetPos());
        } else {
            Log::Info("使用Item位置");
            // `last` is still the former end here, although the chain already ends with the new
            // view.
            PlaceAfter(*view, *last);
        }
        added = true;
        if (++count >= kItemsPerCheck) {
            Log::Error("__CheckLastItemIsNeedUpdate, 循环超过了10次，请检查代码");
            break;
        }
    }
    return added;
}

bool ScrollView::CheckFirstItemIsNeedUpdate() {
    bool added = false;
    int count = 0;
    // A view can outlive its record: after ClearData and fewer AddData it names an index past the end.
    for (ScrollViewItem* first = FirstItem();
         first && first->isUsing() && first->dataIndex() > 0 && first->dataIndex() <= DataCount();
         first = FirstItem()) {
        const ViewBounds b = first->GetViewportBounds();
        if (IsVerticalView() ? b.top() >= m_viewportBounds.top() : b.left() <= m_viewportBounds.left()) break;
        // The record read is one before the view's, so an index equal to DataCount() is still in
        // range: with five records, 5 reads entry 4.
        const ScrollViewRecord record = m_dataList[static_cast<std::size_t>(first->dataIndex() - 1)];
        ScrollViewItem* view = GetItemByName(record->GetTemplateName());
        if (!view) break;
        ActivateItem(*view, 0);
        // Filled before it is placed, because PlaceBefore sets the view by its bottom or right
        // edge and needs the final size.
        FillItem(*view, *record);
        PrependToChain(*view);
        if (record->IsPresetPosValid()) {
            Log::Info("使用预设位置");
            view->SetAnchoredPositionByLeftTopPos(record->presetPos());
        } else {
            Log::Info("使用Item位置");
            PlaceBefore(*view, *first);
        }
        added = true;
        if (++count >= kItemsPerCheck) {
            Log::Error("__CheckFirstItemIsNeedUpdate, 循环超过了10次，请检查代码");
            break;
        }
    }
    return added;
}

// Position and scrolling

void ScrollView::ResetContentAnchoredPosition() {
    SetContentAnchoredPosition({0, 0});
}

// Without clamping the position is written as given, even outside the scroll range.
void ScrollView::SetContentPosition(glm::vec2 position, bool clamp) {
    if (clamp)
        SetContentAnchoredPosition(GetClampContentPosition(position));
    else if (RectTransform* moved = Content())
        moved->SetAnchoredPosition(position);
}

// Content 2000 long in a view of 800 may lie at y from 0 to 1200, or at x from -1200 to 0.
glm::vec2 ScrollView::GetClampContentPosition(glm::vec2 position) const {
    const glm::vec2 view = m_viewportBounds.size, size = ContentSize();
    if (IsVerticalView()) {
        if (position.y < 0) position.y = 0;
        if (position.y > size.y - view.y) position.y = size.y - view.y;
    } else {
        if (position.x > 0) position.x = 0;
        if (position.x < view.x - size.x) position.x = view.x - size.x;
    }
    return position;
}

// Centres the record where the scroll range allows. A record at y = -1000, 100 high, in a view of
// 800 gives 50 - 400 + 1000 = 650, which puts its centre 400 below the top. The first record would
// give -350 and is held at 0.
glm::vec2 ScrollView::CalculateContentTargetPosByItem(const IScrollViewItemDataHandler& record) const {
    const glm::vec2 p = record.presetPos(), s = GetSize(record), view = m_viewportBounds.size, size = ContentSize();
    glm::vec2 target = ContentPosition();
    if (IsVerticalView()) {
        target.y = s.y / 2 - view.y / 2 - p.y;
        if (target.y < 0) target.y = 0;
        if (target.y > size.y - view.y) target.y = size.y - view.y;
    } else {
        target.x = view.x / 2 - p.x - s.x / 2;
        target.x = target.x < view.x - size.x ? view.x - size.x : std::min(target.x, 0.0f);
    }
    return target;
}

void ScrollView::MoveToItem(const IScrollViewItemDataHandler& record) {
    SetContentAnchoredPosition(CalculateContentTargetPosByItem(record));
}

void ScrollView::ScrollToItem(int index, engine::TweenCallback onFinish) {
    ScrollToItem(index, 0.5f, std::move(onFinish));
}

void ScrollView::ScrollToItem(int index, float time, engine::TweenCallback onFinish) {
    if (index < 0 || index >= DataCount() || IsTweening()) return;
    const IScrollViewItemDataHandler& record = *m_dataList[static_cast<std::size_t>(index)];
    // Without a preset position there is no target, so nothing moves and onFinish is not called.
    if (!record.IsPresetPosValid()) return;
    DoContentScroll(CalculateContentTargetPosByItem(record), time, std::move(onFinish));
}

void ScrollView::ScrollToPos(glm::vec2 position, float time, engine::TweenCallback onFinish) {
    if (IsTweening() || (!horizontal && !vertical)) return;
    const glm::vec2 current = ContentPosition();
    // The coordinate across the scrolling axis is replaced by the current one, so the content
    // cannot drift sideways.
    if (IsVerticalView())
        position.x = current.x;
    else
        position.y = current.y;
    DoContentScroll(position, time, std::move(onFinish));
}

// Shortens a long way back to two screens: with a view 800 high and the content at 9000, it jumps
// to 1600 and tweens from there. Refresh() builds the views at the new place before the tween
// begins.
void ScrollView::ScrollBackToTop(glm::vec2 top, float time, engine::TweenCallback onFinish) {
    if (!content) return;
    StopMovement();
    const float twoScreens = 2 * viewRect().size().y;
    if (content->anchoredPosition().y > twoScreens) {
        SetContentPosition({content->anchoredPosition().x, twoScreens}, true);
        Refresh();
    }
    ScrollToPos(top, time, std::move(onFinish));
}

void ScrollView::ScrollToItemImmediately(int index) {
    if (index < 0 || index >= DataCount() || IsTweening()) return;
    MoveToItem(*m_dataList[static_cast<std::size_t>(index)]);
}

void ScrollView::StopScroll(bool complete) {
    if (engine::Tween* running = m_seq.Get()) running->Kill(complete);
    m_seq = nullptr;
}

void ScrollView::DoContentScroll(glm::vec2 target, float time, engine::TweenCallback onFinish) {
    // An earlier tween and any remaining inertia would write the same position, so both are
    // stopped before the new tween starts.
    StopScroll(false);
    StopMovement();
    RectTransform* moved = Content();
    if (!moved) return;
    // The tween may outlive the content object, so its getter and setter go through a handle.
    const engine::Handle<RectTransform> handle(moved);
    auto& move =
        engine::Tweens::To<glm::vec2>([handle] { return handle ? handle->anchoredPosition() : glm::vec2(0.0f); },
                                      [handle](const glm::vec2& position) {
                                          if (handle) handle->SetAnchoredPosition(position);
                                      },
                                      target, time);
    move.SetTarget(engine::Handle<engine::Tracked>(moved));
    engine::Sequence& sequence = engine::Tweens::NewSequence();
    sequence.Append(move);
    sequence.SetTarget(engine::Handle<engine::Tracked>(this));
    sequence.OnComplete(engine::TweenCallback::Bind(this, [this, onFinish = std::move(onFinish)] {
        // Cleared before the callback, because onFinish may start another scroll whose sequence
        // would otherwise be forgotten here.
        m_seq = nullptr;
        onFinish();
    }));
    m_seq = &sequence;
}

// Drags

void ScrollView::OnBeginDrag(PointerEvent& e) {
    // Refusing the begin leaves m_isDrag false, so the later steps of that gesture are ignored
    // even if the tween ends meanwhile.
    if (IsTweening()) return;
    m_isDrag = true;
    MyScrollRect::OnBeginDrag(e);
    m_preTouchPos = e.pressPosition;
}

void ScrollView::OnDrag(PointerEvent& e) {
    if (IsTweening() || !m_isDrag) return;
    const glm::vec2 d = e.position - e.pressPosition;
    // Judged anew at each step from the whole offset since the press: (30, 40) scrolls a vertical
    // list and (40, 30) does not. An exact diagonal counts as along the axis only on a horizontal
    // list.
    const bool alongAxis = IsVerticalView() ? std::abs(d.y) > std::abs(d.x) : std::abs(d.y) <= std::abs(d.x);
    if (alongAxis)
        MyScrollRect::OnDrag(e);
    else if (m_AllowPlayerTouch)
        ForwardDrag(e); // an enclosing pager follows the finger across this list
    m_preTouchPos = e.position;
}

void ScrollView::OnEndDrag(PointerEvent& e) {
    if (IsTweening() || !m_isDrag) {
        // Reset here too, so a drag whose end falls into a tween does not leave the flag set for
        // later steps.
        m_isDrag = false;
        return;
    }
    MyScrollRect::OnEndDrag(e);
    // m_preTouchPos still holds the position of the previous step, so the hook receives the
    // movement of the final step; it is updated only afterwards.
    TouchScrollEnd(m_preTouchPos, e.position, e);
    m_isDrag = false;
    m_preTouchPos = e.position;
}

void ScrollView::TouchScrollEnd(glm::vec2 previous, glm::vec2 current, PointerEvent& e) {
    OnTouchScrollEnd(previous, current, e);
}

void ScrollView::Describe(engine::Fields& fields) {
    MyScrollRect::Describe(fields);
    fields("rect_templatePool", rect_templatePool)("rect_itemPool", rect_itemPool)("m_templateList", m_templateList)(
        "m_padding", m_padding)("m_space", m_space);
}

} // namespace pv
