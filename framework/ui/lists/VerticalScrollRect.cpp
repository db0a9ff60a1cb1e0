/*
 * Shows a long vertical list with pooled items: records hold the length and position of each
 * entry, and items are handed to the range of records in view. Scrolling calls Refresh, which
 * releases items that left the view, moves the range and fills the records in it that have no
 * item. An item that changes its own height writes it to its record and has the list stack the
 * records again. Init sets the item scale and zeroes the content height, so it has to come before
 * records are appended.
 */
#include "framework/ui/lists/VerticalScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "framework/runtime/util/ObjPool.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, VerticalScrollRect);
ENGINE_REGISTER_CLASS(engine::Component, VerticalScrollRectItem);

using engine::Log;
using engine::ui::RectTransform;

VerticalScrollRectItemData::VerticalScrollRectItemData(std::string name, float length, std::any payload,
                                                       bool sizeControl)
    : data(std::move(payload)), name(std::move(name)), Length(length), SizeControl(sizeControl) {}

void PairVerticalScrollRect::Describe(engine::Fields& fields) {
    fields("name", name)("item", item);
}

// Items

RectTransform* VerticalScrollRectItem::Rect() {
    // Null when the object's transform is not a RectTransform, which is why callers test the
    // result.
    if (!m_rect) m_rect = dynamic_cast<RectTransform*>(&transform());
    return m_rect.Get();
}

float VerticalScrollRectItem::Height() const {
    // The height the list lays out with: a height of 50 at a local scale of 0.5 counts as 25.
    return height * transform().localScale().y;
}

void VerticalScrollRectItem::SetHeight(float value) {
    height = value;
    if (RectTransform* rect = Rect()) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, value);
}

void VerticalScrollRectItem::OnGet() {
    // The first use merely caches the rectangle. A later one measures a self-sizing item again;
    // OnRelease has dropped its record by then, so the measurement stays in the item and leaves
    // the list's layout alone.
    if (!m_rect)
        Rect();
    else if (sizeContrl)
        OnSizeChange();
    // Runs once per object, not once per showing, because pooled objects come back with m_init
    // still set.
    if (!m_init) {
        OnInit();
        m_init = true;
    }
    ObjectPoolItem::OnGet();
}

void VerticalScrollRectItem::OnRelease() {
    // Both links are cut. A record that kept its Item would be skipped by GiveShownRecordsItems
    // and stay without a view of its own.
    if (m_data) {
        m_data->Item = nullptr;
        m_data = nullptr;
    }
    ObjectPoolItem::OnRelease();
}

void VerticalScrollRectItem::SetData(VerticalScrollRect* parent, const VerticalScrollRecord& record, RefreshMode) {
    m_parent = parent;
    m_data = record;
    if (!record) return;
    // The record takes the item's current, scaled height, in the units the list lays out in.
    if (sizeContrl && std::abs(record->Length - Height()) > 1) {
        // Differences of up to one unit are ignored: against a length of 100, a height of 100.5
        // changes nothing, while 120 is stored and moves the records below by 20.
        record->Length = Height();
        if (parent) parent->RecalcData();
    }
    // Placed after the possible RecalcData, so that the position read here is the current one.
    if (RectTransform* rect = Rect()) rect->SetAnchoredPosition({rect->anchoredPosition().x, record->AnchorPositionY});
    OnRefresh(record->Index, record->data);
}

void VerticalScrollRectItem::OnSizeChange() {
    RectTransform* rect = Rect();
    // SetHeight resizes the rectangle, which may report a size change again; m_measuring stops
    // that from recursing.
    if (!sizeContrl || !rect || m_measuring) return;
    m_measuring = true;
    // Stores the unscaled rectangle height; the record below receives the scaled Height().
    SetHeight(rect->size().y);
    if (VerticalScrollRect* parent = m_parent.Get(); parent && m_data) {
        // The hook needs the old length, so it runs before the record is overwritten.
        OnRectTransChange(m_data->Index, m_data->Length, Height());
        m_data->Length = Height();
        parent->RecalcData();
    }
    m_measuring = false;
}

void VerticalScrollRectItem::CallRefresh() {
    if (m_data) OnRefresh(m_data->Index, m_data->data);
}

void VerticalScrollRectItem::Describe(engine::Fields& fields) {
    ObjectPoolItem::Describe(fields);
    fields("sizeContrl", sizeContrl)("height", height);
}

// The list

void VerticalScrollRect::Init(float itemScale) {
    _rect = dynamic_cast<RectTransform*>(&transform());
    _movementType = movementType;
    _itemScale = itemScale;
    horizontal = false;
    vertical = true;
    // Init may run again, but a second subscription would refresh the list twice for each scroll.
    if (!m_subscribed) {
        m_subscribed = true;
        onValueChanged.Add(
            engine::Delegate<void(glm::vec2)>::Bind(this, [this](glm::vec2) { Refresh(RefreshMode::Min); }));
    }
    ContentHeight = 0;
    for (const PairVerticalScrollRect& pair : m_pairList)
        if (pair.item) pair.item->gameObject().SetActive(false);
}

const PairVerticalScrollRect* VerticalScrollRect::FindPair(const std::string& name) const {
    // The first pair with the name wins. A non-null result also guarantees a non-null item, so
    // callers use pair->item unchecked; the pointer is into m_pairList and lasts until that list
    // changes.
    const auto found = std::find_if(m_pairList.begin(), m_pairList.end(),
                                    [&](const PairVerticalScrollRect& pair) { return pair.name == name; });
    if (found == m_pairList.end()) {
        Log::Error("name<{0}> can not be find!", name);
        return nullptr;
    }
    if (!found->item) {
        Log::Error("搞锤子！你预制都不挂的？{0}", name);
        return nullptr;
    }
    return &*found;
}

void VerticalScrollRect::AppendItem(const std::string& name, std::any payload) {
    const PairVerticalScrollRect* pair = FindPair(name);
    if (!pair) return;
    // The length is in the list's scaled units: a template Height() of 80 with an item scale of
    // 0.5 gives 40. No item is made here; Refresh hands them out.
    AppendData(std::make_shared<VerticalScrollRectItemData>(name, pair->item->Height() * _itemScale, std::move(payload),
                                                            pair->item->sizeContrl),
               true);
}

void VerticalScrollRect::AppendData(const VerticalScrollRecord& record, bool setSize) {
    if (!record) return;
    if (!_data) _data = std::make_shared<VerticalScrollRectTotalData>();
    _data->m_list.push_back(record);
    record->Index = static_cast<int>(_data->m_list.size()) - 1;
    // The new record starts where the content ends so far. Lengths 100 and 50 on an empty list
    // give positions 0 and -100 and a content height of 150.
    record->AnchorPositionY = -ContentHeight;
    ContentHeight += record->Length;
    _data->m_contentHeight += record->Length;
    // With setSize false the content rectangle keeps its old height, although the totals have
    // grown.
    if (setSize && content) content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, ContentHeight);
}

void VerticalScrollRect::ChangeItemHeight(const std::string& name, float newHeight, bool clearPool) {
    const PairVerticalScrollRect* pair = FindPair(name);
    if (!pair) return;
    // Changes the template, so records appended later get the new length; existing records keep
    // theirs. Clones made earlier carry the old height, hence the option to clear the pool.
    pair->item->SetHeight(newHeight);
    if (clearPool) ObjPool::Instance().Clear(&pair->item->gameObject());
}

void VerticalScrollRect::SetData(const std::shared_ptr<VerticalScrollRectTotalData>& store) {
    if (!store) return;
    // Copied first, because store is a reference: if it is _data itself, the next assignment would
    // replace the list being read.
    const std::vector<VerticalScrollRecord> records = store->m_list;
    _data = std::make_shared<VerticalScrollRectTotalData>();
    ContentHeight = 0;
    _startIndex = _endIndex = 0;
    // The record objects are shared with the given store, and AppendData rewrites their index and
    // position.
    for (const VerticalScrollRecord& record : records)
        AppendData(record, true);
    Refresh(RefreshMode::Max);
}

float VerticalScrollRect::ViewHeight() const {
    // A positive ViewPortHeight overrides the measured height of the view.
    return ViewPortHeight > 0 ? ViewPortHeight : viewRect().size().y;
}

float VerticalScrollRect::ContentY() const {
    return content ? content->anchoredPosition().y : 0.0f;
}

void VerticalScrollRect::SetContentY(float y) {
    if (content) content->SetAnchoredPosition({content->anchoredPosition().x, y});
}

void VerticalScrollRect::Refresh(RefreshMode mode) {
    // Runs even when the refresh stops early below, whereas OnAfterRefresh is reached only when
    // the shown range was filled.
    OnBeforeRefresh(mode);
    if (!_data) {
        Log::Warning("Refresh but m_data or m_data.list is null!");
        return;
    }
    const auto& list = _data->m_list;
    const int count = static_cast<int>(list.size());
    if (count == 0) return Clear();
    // Both ends carry over from the previous refresh and are used as list indexes below, so they
    // must fit the present count.
    if (!(_startIndex < count && _endIndex < count && _endIndex >= _startIndex)) {
        Log::Error("{}>?{}:{}", _startIndex, _endIndex, count);
        return;
    }
    // Max returns all shown items to the pool and restarts the range at 0, so visible records are
    // filled anew. Other modes keep the items still in view.
    if (mode == RefreshMode::Max)
        Clear();
    else
        ClearWhileNotShow(content ? content->anchoredPosition() : glm::vec2(0.0f));

    const bool anySizesItself =
        std::any_of(list.begin(), list.end(), [](const VerticalScrollRecord& r) { return r->SizeControl; });
    if (anySizesItself && haverClearData) {
        // Every record gets an item once, so that each measures itself.
        _startIndex = 0;
        _endIndex = count - 1;
    } else {
        MoveShownStart();
        MoveShownEnd();
    }
    if (_endIndex < _startIndex) return;
    if (!GiveShownRecordsItems()) return;
    // Cleared only after success, so a failed first fill is tried again over the full list. Items
    // outside the view are released by the next Refresh.
    haverClearData = false;
    OnAfterRefresh(mode);
}

bool VerticalScrollRect::IsShown(int index) const {
    return _data->m_list[static_cast<std::size_t>(index)]->IsShow(ContentY(), ViewHeight());
}

bool VerticalScrollRect::IsAbove(int index) const {
    return _data->m_list[static_cast<std::size_t>(index)]->IsHideUpside(ContentY());
}

void VerticalScrollRect::MoveShownStart() {
    const int count = static_cast<int>(_data->m_list.size());
    int& start = _startIndex;
    // The search starts from the previous start, so small scrolls take few steps. If records 5 to
    // 7 are shown, a start of 2 above the view moves down to 5, and a start of 9 below it moves up
    // to 7 and then on to 5.
    if (IsShown(start)) {
        while (start > 0 && IsShown(start - 1))
            --start;
    } else if (IsAbove(start)) {
        // If no later record is shown, start stays where it was.
        for (int i = start + 1; i < count; ++i)
            if (IsShown(i)) {
                start = i;
                break;
            }
    } else {
        int i = start - 1;
        for (; i >= 0; --i) {
            start = i;
            if (IsShown(i)) break;
        }
        // No record above was shown, so the range begins at the top of the list.
        if (i < 0) start = 0;
        while (start > 0 && IsShown(start) && IsShown(start - 1))
            --start;
    }
}

void VerticalScrollRect::MoveShownEnd() {
    const int count = static_cast<int>(_data->m_list.size());
    int& end = _endIndex;
    // Mirrors MoveShownStart for the last shown record. If records 5 to 7 are shown, an end of 2
    // first passes the hidden ones to 4 and then reaches 7, while an end of 9 walks back to 7.
    if (IsShown(end)) {
        while (end < count - 1 && IsShown(end + 1))
            ++end;
    } else if (IsAbove(end)) {
        while (end < count - 1 && IsAbove(end + 1))
            ++end;
        while (end < count - 1 && IsShown(end + 1))
            ++end;
    } else {
        // Walking backwards, the first shown record met is the last one in view; if there is none,
        // end keeps its value.
        for (int i = end - 1; i >= 0; --i)
            if (IsShown(i)) {
                end = i;
                break;
            }
    }
}

bool VerticalScrollRect::GiveShownRecordsItems() {
    for (int i = _startIndex; i <= _endIndex; ++i) {
        const VerticalScrollRecord& record = _data->m_list[static_cast<std::size_t>(i)];
        // Records that kept their item through the refresh are not filled again.
        if (record->Item) continue;
        const PairVerticalScrollRect* pair = FindPair(record->name);
        // A failure stops the whole pass, so the records after this one get no item either.
        if (!pair) return false;
        engine::Object* object = ObjPool::Instance().Get(&pair->item->gameObject());
        auto* item = object ? object->GetComponent<VerticalScrollRectItem>() : nullptr;
        if (!item) return false;
        object->transform().SetParent(content.Get(), false);
        // Set before SetData, which compares Height(), a value that includes this scale, with the
        // record's length.
        object->transform().SetLocalScale({_itemScale, _itemScale, _itemScale});
        if (RectTransform* rect = item->Rect()) rect->SetAnchoredPosition({0, record->AnchorPositionY});
        // Linked before SetData, since that call may run RecalcData, which finds the items to move
        // through record->Item.
        record->Item = item;
        item->SetData(this, record, RefreshMode::Max);
        m_showItems.emplace_back(item);
        item->OnAfterPopEnd();
    }
    return true;
}

void VerticalScrollRect::ClearAll() {
    ClearData();
    Clear();
}

void VerticalScrollRect::ClearData() {
    // Only records and totals go; items already shown stay in m_showItems until Clear or a refresh
    // releases them.
    if (_data) _data->Clear();
    _startIndex = _endIndex = 0;
    ContentHeight = 0;
    // Makes the next Refresh give every record an item if any of them sizes itself.
    haverClearData = true;
}

void VerticalScrollRect::Clear() {
    _startIndex = _endIndex = 0;
    // The member is emptied before the first release, so code run by a release sees no
    // half-released list. The records stay.
    for (const auto& item : std::exchange(m_showItems, {}))
        if (item) ObjPool::Instance().Release(&item->gameObject());
}

void VerticalScrollRect::ClearWhileNotShow(glm::vec2 contentPosition) {
    const float h = ViewHeight();
    // Goes backwards so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(m_showItems.size()) - 1; i >= 0; --i) {
        VerticalScrollRectItem* item = m_showItems[static_cast<std::size_t>(i)].Get();
        // The object behind the handle is gone, so there is nothing to return to the pool.
        if (!item) {
            m_showItems.erase(m_showItems.begin() + i);
            continue;
        }
        if (!item->m_data) {
            Log::Error("ReuseLoopList m_data is null");
            continue;
        }
        if (item->m_data->IsShow(contentPosition.y, h)) continue;
        ObjPool::Instance().Release(&item->gameObject());
        m_showItems.erase(m_showItems.begin() + i);
    }
}

float VerticalScrollRect::LengthBefore(int index) const {
    // Adds up lengths on each call, so the cost grows with the index. Callers must have checked
    // _data and the index.
    float sum = 0;
    for (int i = 0; i < index; ++i)
        sum += _data->m_list[static_cast<std::size_t>(i)]->Length;
    return sum;
}

float VerticalScrollRect::CalcItemAnchorPosYByIndex(int index) const {
    // Index 0 and an index out of range both give 0. Otherwise the result is a positive distance
    // from the top, whereas AnchorPositionY is negative.
    if (index <= 0 || !_data || index >= static_cast<int>(_data->m_list.size())) return 0;
    return LengthBefore(index);
}

glm::vec2 VerticalScrollRect::CenteredOn(int index, float within) const {
    const float h = ViewHeight();
    // Content that fits the view needs no scrolling. The test also keeps the upper bound of the
    // clamp below from being negative.
    if (index < 0 || ContentHeight <= h || !_data || index >= static_cast<int>(_data->m_list.size())) return {0, 0};
    // Puts the point at fraction `within` of the record in the middle of the view. With ten
    // records of 100 and a view of 300, index 5 at 0.5 gives 500 - 150 + 50 = 400, while index 0
    // gives -100 and is clamped to 0.
    const float y = LengthBefore(index) - h / 2 + within * _data->m_list[static_cast<std::size_t>(index)]->Length;
    return {0, std::clamp(y, 0.0f, ContentHeight - h)};
}

glm::vec2 VerticalScrollRect::CalcContentAnchorPosByIndex(int index) const {
    return CenteredOn(index, 0.5f);
}

glm::vec2 VerticalScrollRect::CalcContentAnchorPosByValue(float value) const {
    const int index = static_cast<int>(std::floor(value));
    // A whole value means a record's centre: 3.25 becomes index 3 at fraction 0.75. From 3.5 on
    // the fraction passes 1 and the point lies beyond record 3, still measured in its length.
    return CenteredOn(index, value - static_cast<float>(index) + 0.5f);
}

void VerticalScrollRect::ScrollToIndex(int index, float time, engine::Delegate<void()> onComplete) {
    // Returns without calling onComplete when the index is out of range or the content fits the
    // view.
    if (index < 0 || ContentHeight <= ViewHeight() || !_data || index >= static_cast<int>(_data->m_list.size())) return;
    // A scroll still running would go on writing the content position against the new one.
    KillAllAnimation();
    const glm::vec2 start = content ? content->anchoredPosition() : glm::vec2(0.0f);
    const glm::vec2 target = CalcContentAnchorPosByIndex(index);
    // The step holds a handle instead of this, so it does nothing once the list is gone.
    const engine::Handle<VerticalScrollRect> self(this);
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [self, start, target](const float& progress) {
                                                VerticalScrollRect* list = self.Get();
                                                if (!list || !list->content) return;
                                                list->content->SetAnchoredPosition(
                                                    start + (target - start) * std::clamp(progress, 0.0f, 1.0f));
                                                // Refreshes at each step, so records entering the
                                                // view during the scroll get their items.
                                                list->Refresh(RefreshMode::Min);
                                            },
                                            1.0f, time);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback::Bind(this, [this, onComplete = std::move(onComplete)] {
        onComplete();
        _tweener = nullptr;
    }));
    _tweener = &tween;
}

void VerticalScrollRect::KillAllAnimation() {
    if (engine::Tween* running = _tweener.Get()) running->Kill();
    _tweener = nullptr;
}

void VerticalScrollRect::ScrollToValueImmediately(float value) {
    if (ContentHeight <= ViewHeight()) return;
    KillAllAnimation();
    SetContentY(CalcContentAnchorPosByValue(value).y);
    Refresh(RefreshMode::Min);
}

void VerticalScrollRect::ScrollToBottomImmediately(float offset) {
    const float total = _data ? _data->m_contentHeight : 0.0f;
    // Content of 1000 in a view of 300 gives 700, and an offset of 20 gives 720. Shorter content
    // gives 0 unless the offset makes up the difference.
    SetContentY(std::max(total - ViewHeight() + offset, 0.0f));
    Refresh(RefreshMode::Min);
}

bool VerticalScrollRect::CheckIsBottom(float tolerance) const {
    if (!_data) return false;
    // Compares the distance left below the view: 1000 - 695 - 300 = 5 is the bottom for a
    // tolerance of 10. The comparison is strict, so a tolerance of 0 fails exactly at the end.
    return _data->m_contentHeight - ContentY() - ViewHeight() < tolerance;
}

void VerticalScrollRect::RecalcData() {
    if (!_data) return;
    float sum = 0;
    // Stacks the records again from their lengths: 100, 120 and 50 give positions 0, -100 and -220
    // and a height of 270.
    for (const VerticalScrollRecord& record : _data->m_list) {
        record->AnchorPositionY = -sum;
        sum += record->Length;
    }
    _data->m_contentHeight = sum;
    // Records appended later start below what is laid out now.
    ContentHeight = sum;
    if (content) content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sum);
    // Moves the items already on show; a record without one passes its new position on when it
    // gets an item. The shown range is not changed here but by the next Refresh.
    for (const VerticalScrollRecord& record : _data->m_list)
        if (VerticalScrollRectItem* item = record->Item.Get())
            if (RectTransform* rect = item->Rect()) rect->SetAnchoredPosition({0, record->AnchorPositionY});
    OnRecalcItemCall();
}

} // namespace pv
