#pragma once

// VerticalScrollRect: a second virtualised list, vertical only, for records of different heights. Its items come from
// the shared object pool, and an item may size itself from its own layout, which moves every later record. Records
// are laid out from the top of the content: a record's top is minus the lengths of the records before it. Every
// change of the scroll position refreshes the shown range. Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/motion/Tween.h"
#include "framework/runtime/util/ObjectPool.h"
#include "framework/ui/lists/MyScrollRect.h"

namespace pv {

class VerticalScrollRect;
class VerticalScrollRectItem;

/// Max releases every shown item before showing the visible range; Min releases only those no longer visible.
ENGINE_ENUM(RefreshMode, int, Max = 0, Min = 1)

class VerticalScrollRectItemData {
public:
    VerticalScrollRectItemData(std::string name, float length, std::any payload, bool sizeControl);

    /// Its bottom is above the viewport's top when the content is at `contentY`.
    bool IsHideUpside(float contentY) const { return AnchorPositionY + contentY - Length > 0; }
    bool IsHideDownside(float contentY, float viewHeight) const { return AnchorPositionY + contentY < -viewHeight; }
    bool IsShow(float contentY, float viewHeight) const {
        return !IsHideUpside(contentY) && !IsHideDownside(contentY, viewHeight);
    }

    std::any data;
    /// The template's name.
    std::string name;
    int Index = 0;
    /// The record's top edge: minus the lengths of the records before it.
    float AnchorPositionY = 0;
    float Length = 0;
    engine::Handle<VerticalScrollRectItem> Item;
    /// The item's height follows its own layout.
    bool SizeControl = false;
};

using VerticalScrollRecord = std::shared_ptr<VerticalScrollRectItemData>;

struct VerticalScrollRectTotalData {
    std::vector<VerticalScrollRecord> m_list;
    float m_contentHeight = 0;
    void Clear() {
        m_list.clear();
        m_contentHeight = 0;
    }
};

/// A template by name.
struct PairVerticalScrollRect {
    std::string name;
    engine::Handle<VerticalScrollRectItem> item;
    void Describe(engine::Fields& fields);
};

class VerticalScrollRectItem : public ObjectPoolItem {
public:
    /// The item's height follows its rectangle.
    bool sizeContrl = false;
    float height = 0;

    /// The height times the item's vertical scale.
    float Height() const;
    /// Stores the height and sizes the rectangle to it.
    void SetHeight(float value);

    void OnGet() override;
    void OnRelease() override;
    void SetData(VerticalScrollRect* parent, const VerticalScrollRecord& record, RefreshMode mode);
    /// Measures a self-sizing item again and moves the records after it.
    void OnSizeChange();
    void CallRefresh();
    const VerticalScrollRecord& record() const { return m_data; }

    void Describe(engine::Fields& fields) override;

protected:
    virtual void OnInit() {}
    virtual void OnRefresh(int index, const std::any& data) {}
    virtual void OnAfterPopEnd() {}
    virtual void OnRectTransChange(int index, float previous, float now) {}
    void OnRectTransformDimensionsChange() override { OnSizeChange(); }

private:
    friend class VerticalScrollRect;
    engine::ui::RectTransform* Rect();

    engine::Handle<VerticalScrollRect> m_parent;
    bool m_init = false;
    VerticalScrollRecord m_data;
    engine::Handle<engine::ui::RectTransform> m_rect;
    bool m_measuring = false;
};

class VerticalScrollRect : public MyScrollRect {
public:
    /// Templates by name.
    std::vector<PairVerticalScrollRect> m_pairList;
    /// The sum of the lengths of the records appended so far.
    float ContentHeight = 0;
    /// The viewport height of the visibility test; 0 takes the viewport's own height.
    float ViewPortHeight = 0;
    /// After RecalcData.
    engine::Delegate<void()> OnRecalcItemCall;

    const std::shared_ptr<VerticalScrollRectTotalData>& data() const { return _data; }
    const std::vector<engine::Handle<VerticalScrollRectItem>>& ShowItems() const { return m_showItems; }
    int startIndex() const { return _startIndex; }
    int endIndex() const { return _endIndex; }

    /// Vertical only, items scaled by `itemScale`; hides the templates.
    void Init(float itemScale = 1);
    /// A record of the named template's height.
    void AppendItem(const std::string& name, std::any payload);
    void AppendData(const VerticalScrollRecord& record, bool setSize);
    void ChangeItemHeight(const std::string& name, float height, bool clearPool);
    void SetData(const std::shared_ptr<VerticalScrollRectTotalData>& store);
    void Refresh(RefreshMode mode);
    void ClearAll();
    void ClearData();
    void Clear();
    void ClearWhileNotShow(glm::vec2 contentPosition);
    float CalcItemAnchorPosYByIndex(int index) const;
    /// The content position that centres the record, limited to the content.
    glm::vec2 CalcContentAnchorPosByIndex(int index) const;
    /// Whole values centre that record; fractions move through it.
    glm::vec2 CalcContentAnchorPosByValue(float value) const;
    void ScrollToIndex(int index, float time, engine::Delegate<void()> onComplete = {});
    void KillAllAnimation();
    void ScrollToValueImmediately(float value);
    void ScrollToBottomImmediately(float offset);
    bool CheckIsBottom(float tolerance) const;
    /// Lays every record out again from the current lengths and moves the live items.
    void RecalcData();
    void DefaultMovementType() { movementType = _movementType; }

protected:
    virtual void OnBeforeRefresh(RefreshMode mode) {}
    virtual void OnAfterRefresh(RefreshMode mode) {}

private:
    float ViewHeight() const;
    float ContentY() const;
    void SetContentY(float y);
    const PairVerticalScrollRect* FindPair(const std::string& name) const;
    /// The sum of the lengths of the records before `index`.
    float LengthBefore(int index) const;
    glm::vec2 CenteredOn(int index, float within) const;
    /// Whether the record at `index` is within the viewport, or wholly above it, at the content's position now.
    bool IsShown(int index) const;
    bool IsAbove(int index) const;
    /// The steps of Refresh: the first and the last record shown move to the viewport, then each record between them
    /// that has no item takes one from the pool (false when a template or pooled item is missing).
    void MoveShownStart();
    void MoveShownEnd();
    bool GiveShownRecordsItems();

    engine::Handle<engine::ui::RectTransform> _rect;
    std::vector<engine::Handle<VerticalScrollRectItem>> m_showItems;
    int _startIndex = 0;
    int _endIndex = 0;
    std::shared_ptr<VerticalScrollRectTotalData> _data;
    bool haverClearData = false;
    engine::Handle<engine::Tween> _tweener;
    float _itemScale = 1;
    engine::ui::MovementType _movementType = engine::ui::MovementType::Elastic;
    bool m_subscribed = false;
};

} // namespace pv
