#pragma once

// GalleryScrollView: a vertical virtualised list that packs two kinds of record into rows: base records of one cell
// size and large records of any size. Each row is started by one record at the left margin; the room left beside it
// is reserved in base-size slots, which the following base records fill in order, so a base record may move before a
// large one that comes earlier in the list. Each layout gives every record an order key and sorts the records by it
// (stably), which puts them in reading order. Main thread only.

#include "framework/ui/lists/ScrollView.h"

namespace pv {

class GalleryScrollView : public ScrollView {
public:
    /// A reserved slot: its order key and its top-left corner.
    struct PosData {
        int id = 0;
        glm::vec2 pos{0.0f};
    };

    glm::vec2 m_baseItemSize{400, 400};
    /// The content is never shorter than this.
    float MinContentHeigth = 0;

    glm::vec2 baseItemSize() const { return m_baseItemSize; }
    void SetBaseItemSize(glm::vec2 size) { m_baseItemSize = size; }
    float contentHeight() const { return m_contentHeight; }

    /// Tweens the content along its axis, unclamped; ignored during a scroll tween or a drag.
    void ScrollToPos(glm::vec2 position, float time, engine::TweenCallback onFinish = {}) override;
    void SetContentHeight(float height) override;
    void UpdateContentSize() override;

    void Describe(engine::Fields& fields) override;

protected:
    void OnCalculateItemPos() override;
    void OnCalculateItemPosByVertical() override;
    void OnRefresh() override;
    void CheckFirstItemIsNeedRecycle() override;
    bool CheckFirstItemIsNeedUpdate() override;
    void CheckLastItemIsNeedRecycle() override;
    bool CheckLastItemIsNeedUpdate() override;

    /// Orders the records by their keys; equal keys keep their order.
    void SortByIndex();
    std::size_t LayoutKey() const override {
        return Mix(Mix(ScrollView::LayoutKey(), m_baseItemSize), glm::vec2(MinContentHeigth, 0));
    }

    float m_contentHeight = 0;
};

} // namespace pv
