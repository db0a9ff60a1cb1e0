#pragma once

// ScrollView: the virtualised list. It keeps every record of a list but makes views only for the records whose
// rectangles overlap the viewport, cloning them from named templates and recycling them through a pool keyed by
// template name, so a list of thousands of pictures runs with a few dozen live views. It lays records out in one
// column or one row from its margins and spacing, grows the content to fit, and every frame, after the scroll
// rectangle has moved the content, drops the views that left the viewport at one end and adds views for the records
// that entered at the other (a move of a whole viewport or more rebuilds instead). It also scrolls to a record
// (centred, clamped, tweened) and reports scrolling through four callbacks.
//
// Use: Init once; then Clear, AddData for each record, Refresh. The content is anchored at its viewport's top-left
// corner; record positions are measured from that corner with y growing upward, so rows below the top have negative
// y. Views dropped during a frame stay where they are until the frame's late step and are reused first, so a view
// may still show a record that is gone until then. Views are never destroyed by the list. Main thread only.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Object.h"
#include "framework/ui/lists/MyScrollRect.h"
#include "framework/ui/lists/ScrollViewItem.h"
#include "framework/ui/lists/ScrollViewItemData.h"

namespace pv {

/// Which way the content moved when views were added at an end.
ENGINE_ENUM(ScrollDirection, int, Left = 0, Up = 1, Right = 2, Down = 3)

/// Margins inside a list's content, in units.
struct ScrollPadding {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Describe(engine::Fields& fields);
};

class ScrollView : public MyScrollRect {
public:
    using ItemAction = std::function<void(ScrollViewItem&)>;
    using Match = std::function<bool(const std::any& parameter, ScrollViewItem& view)>;
    using DataMatch = std::function<bool(const std::any& parameter, const IScrollViewItemDataHandler& record)>;

    /// Holder of the template objects; hidden at Init.
    engine::Handle<engine::ui::RectTransform> rect_templatePool;
    /// Holder of idle views; hidden at Init.
    engine::Handle<engine::ui::RectTransform> rect_itemPool;
    /// Matched by object name; taken from rect_templatePool's children at Init when empty.
    std::vector<engine::Handle<engine::Object>> m_templateList;
    ScrollPadding m_padding;
    /// Gap between neighbouring records: x between columns, y between rows.
    glm::vec2 m_space{0.0f};

    /// At a handled drag end: pointer at the last drag step, pointer at release, the event.
    engine::Delegate<void(glm::vec2, glm::vec2, PointerEvent&)> OnTouchScrollEnd;
    /// Each frame in which the content has a velocity or a scroll tween runs: isDrag, previous and current position.
    engine::Delegate<void(bool, glm::vec2, glm::vec2)> OnScrolling;
    /// Every frame: previous and current content position.
    engine::Delegate<void(glm::vec2, glm::vec2)> OnValueChanged;
    /// After views were added at an end while scrolling.
    engine::Delegate<void(ScrollDirection)> OnReuseItem;

    int paddingLeft() const { return m_padding.left; }
    int paddingRight() const { return m_padding.right; }
    int paddingTop() const { return m_padding.top; }
    int paddingBottom() const { return m_padding.bottom; }
    void SetPaddingLeft(int value) { m_padding.left = value; }
    void SetPaddingRight(int value) { m_padding.right = value; }
    void SetPaddingTop(int value) { m_padding.top = value; }
    void SetPaddingBottom(int value) { m_padding.bottom = value; }
    glm::vec2 space() const { return m_space; }
    void SetSpace(glm::vec2 value) { m_space = value; }
    float spaceX() const { return m_space.x; }
    float spaceY() const { return m_space.y; }

    bool isDrag() const { return m_isDrag; }
    bool IsTweening() const { return m_seq.Get() != nullptr; }
    bool isInit() const { return m_isInit; }
    ScrollViewItem* FirstItem() const { return m_firstItem.Get(); }
    ScrollViewItem* LastItem() const { return m_lastItem.Get(); }
    /// The viewport in the space of the content's anchored position: its top-left corner is (0, 0).
    const ViewBounds& viewportBounds() const { return m_viewportBounds; }
    const std::vector<ScrollViewRecord>& dataList() const { return m_dataList; }
    /// Idle views, and views dropped during this frame.
    std::size_t PooledCount() const { return m_itemPoolList.size(); }
    std::size_t WaitingCount() const { return m_waitRecycleItemList.size(); }

    // Set-up and content.
    void Init();
    virtual void InitContent();
    void SetContentWidth(float width);
    virtual void SetContentHeight(float height);
    virtual void UpdateContentSize();
    void Layout();

    // Data.
    virtual int DataCount() const { return static_cast<int>(m_dataList.size()); }
    /// A missing record is ignored. Does not refresh.
    void AddData(ScrollViewRecord record);
    void InsertData(int index, ScrollViewRecord record);
    void DeleteData(int index);
    /// Empties the records; views are untouched.
    void ClearData() {
        m_dataList.clear();
        ++m_dataVersion;
    }
    void Clear();
    virtual void ClearImmediately();
    virtual void RecycleAllItem(bool immediately);
    virtual ScrollViewRecord GetDataByIndex(int index) const;
    void RefreshDataIndex();
    /// Lays the records out and rebuilds the views for the current position.
    virtual void Refresh();

    // Views.
    virtual void ForeachItem(const ItemAction& action);
    virtual ScrollViewItem* FindItem(const std::any& parameter);
    ScrollViewItem* FindItem(const std::any& parameter, const Match& match);
    int FindItemDataIndex(const std::any& parameter, const DataMatch& match) const;
    /// Redraws every live view.
    virtual void RefreshItem();
    /// The first live view's record, 0 without one.
    int GetFirstItemIndex() const;
    /// The first live view's left and top edges in the content, or the margins' corner without one.
    glm::vec2 GetFirstItemLeftTopPos() const;

    // Position and scrolling.
    void ResetContentAnchoredPosition();
    virtual void SetContentPosition(glm::vec2 position, bool clamp);
    glm::vec2 GetClampContentPosition(glm::vec2 position) const;
    void ScrollToItem(int index) { ScrollToItem(index, engine::TweenCallback{}); }
    /// Over half a second. Ignored for a bad index, while a scroll tween runs, or before the record was laid out.
    virtual void ScrollToItem(int index, engine::TweenCallback onFinish);
    virtual void ScrollToItem(int index, float time, engine::TweenCallback onFinish);
    virtual void ScrollToPos(glm::vec2 position, float time, engine::TweenCallback onFinish = {});
    /// Back to the top for a tab tapped again: stops the list; content further down than twice the viewport first
    /// jumps to twice the viewport (and refreshes there), so that the scroll to `top` over `time` stays short.
    void ScrollBackToTop(glm::vec2 top, float time, engine::TweenCallback onFinish = {});
    virtual void ScrollToItemImmediately(int index);
    /// Ends the running scroll tween; with `complete` it jumps to its end and its on-finish runs.
    virtual void StopScroll(bool complete);

    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;

    void Describe(engine::Fields& fields) override;

protected:
    /// The scroll rectangle's own step, OnLateUpdate, then the views dropped this frame go to the pool.
    void LateUpdate() override;
    virtual void OnLateUpdate();
    virtual void OnBeforeLayout() {}
    virtual void OnLayout() {}
    virtual void OnAfterLayout() {}
    virtual void OnScrollUp(bool check);
    virtual void OnScrollDown(bool check);
    virtual void OnScrollLeft(bool check);
    virtual void OnScrollRight(bool check);
    virtual void TouchScrollEnd(glm::vec2 previous, glm::vec2 current, PointerEvent& e);
    virtual void OnCalculateItemPos();
    virtual void OnCalculateItemPosByHorizontal();
    virtual void OnCalculateItemPosByVertical();
    virtual void OnRefresh();
    virtual void OnInsertData(int index, ScrollViewRecord record);
    virtual void OnDeleteData(int index);
    virtual void CheckFirstItemIsNeedRecycle();
    virtual bool CheckFirstItemIsNeedUpdate();
    virtual void CheckLastItemIsNeedRecycle();
    virtual bool CheckLastItemIsNeedUpdate();
    /// After the content moved: a list whose views were all dropped (a long pull past an end) is filled again.
    virtual void RefillWhenBlank();
    /// A digest of everything the layout depends on but the content's position: the records, their sizes, the
    /// templates' sizes, margins, spacing and the viewport. Subclasses add their own settings.
    virtual std::size_t LayoutKey() const;
    static std::size_t Mix(std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    }
    static std::size_t Mix(std::size_t seed, glm::vec2 value);

    bool IsVerticalView() const { return vertical; }
    engine::ui::RectTransform* Content() const { return content.Get(); }
    glm::vec2 ContentPosition() const;
    glm::vec2 ContentSize() const;
    /// The record's size, or its template's when it has none, or (0, 0).
    glm::vec2 GetSize(const IScrollViewItemDataHandler& record) const;
    glm::vec2 GetSize(int index) const;
    static bool IsRectCrossRect(glm::vec2 leftTop, glm::vec2 rightBottom, const ViewBounds& rect);
    /// The first record that can overlap the viewport, found by halving; 0 before the records were laid out.
    std::size_t FirstCandidate(glm::vec2 contentPosition) const;
    glm::vec2 CalculateContentTargetPosByItem(const IScrollViewItemDataHandler& record) const;
    void MoveToItem(const IScrollViewItemDataHandler& record);
    void DoContentScroll(glm::vec2 target, float time, engine::TweenCallback onFinish);

    /// A view for the template: one dropped this frame, an idle one, or a new clone; null (logged) without template.
    ScrollViewItem* GetItemByName(const std::string& templateName);
    ScrollViewItem* CreateItem(const std::string& templateName);
    /// Makes the view live as the content's child at `position` (the end when negative).
    void ActivateItem(ScrollViewItem& view, int position);
    /// Gives the view the record's size (when it has one), index and payload.
    void FillItem(ScrollViewItem& view, const IScrollViewItemDataHandler& record);
    void AppendToChain(ScrollViewItem& view);
    void PrependToChain(ScrollViewItem& view);
    /// Makes a live view of the record at its preset position, at the end of the chain or at its front; false when
    /// its template is missing.
    bool ShowRecord(const IScrollViewItemDataHandler& record, bool atFront);
    void PlaceAfter(ScrollViewItem& view, ScrollViewItem& previous);
    void PlaceBefore(ScrollViewItem& view, ScrollViewItem& next);
    /// Unlinks the view and marks it to go to the pool at the end of the frame; it stays in place meanwhile.
    void ReadyRecycleItem(ScrollViewItem* view);
    void CheckWaitRecycleItem();
    /// Drops views from one end while they lie wholly outside the viewport, at most `limit`; `error` when reached.
    void DropFromStart(int limit, const char* error);
    void DropFromEnd(int limit, const char* error);
    /// Both ends forgotten once the chain is empty.
    void SettleChain();

    bool m_isDrag = false;
    engine::Handle<engine::Tween> m_seq;
    glm::vec2 m_preTouchPos{0.0f};
    glm::vec2 m_contentPreAnchoredPosition{0.0f};
    std::vector<engine::Handle<ScrollViewItem>> m_waitRecycleItemList;
    std::vector<engine::Handle<ScrollViewItem>> m_itemPoolList;
    std::vector<ScrollViewRecord> m_dataList;
    ViewBounds m_viewportBounds;
    bool m_isInit = false;
    engine::Handle<ScrollViewItem> m_firstItem, m_lastItem;
    /// The largest record size along the axis at the last layout.
    float m_maxExtent = 0;
    /// Counts changes of the record list.
    std::uint64_t m_dataVersion = 0;
    /// LayoutKey at the last layout; a rebuild after a long jump lays out again only when it changed.
    std::size_t m_layoutKey = 0;
    bool m_hasLayout = false;
};

} // namespace pv
