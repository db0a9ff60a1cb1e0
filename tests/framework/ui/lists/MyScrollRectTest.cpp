#include "framework/ui/lists/MyScrollRect.h"

#include "tests/framework/ui/lists/ListTest.h"

namespace pv::test {
namespace {

// A vertical list inside a horizontal strip: both are plain scroll rectangles over a long content. Screen pixel
// (270, 480) is the middle of both.
class MyScrollRectTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Object* canvas = MakeCanvas();
        m_Outer = MakeScroller(canvas, {1000, 1400}, {3000, 1400}, false);
        m_Inner = MakeScroller(&m_Outer->content->gameObject(), {800, 1200}, {800, 5000}, true);
        // In the middle of the strip's first screen.
        m_Inner->transform().SetLocalPosition({0, 0, 0});
        static_cast<RectTransform&>(m_Inner->transform()).SetAnchoredPosition({-1000, 0});
        m_Inner->onDraging += [this](PointerEvent&) { ++m_InnerSteps; };
        m_Inner->onDragEnd += [this](PointerEvent&) { ++m_InnerEnds; };
        Step();
    }
    MyScrollRect* MakeScroller(Object* parent, glm::vec2 size, glm::vec2 contentSize, bool verticalOnly) {
        Object* view = Object::CreateWith<RectTransform>(verticalOnly ? "Inner" : "Outer", &parent->transform());
        auto& rect = static_cast<RectTransform&>(view->transform());
        rect.SetSizeDelta(size);
        view->AddComponent<engine::ui::Image>();
        Object* content = Object::CreateWith<RectTransform>("Content", &view->transform());
        auto& moved = static_cast<RectTransform&>(content->transform());
        moved.SetAnchors({0, 1}, {0, 1});
        moved.SetPivot({0, 1});
        moved.SetSizeDelta(contentSize);
        auto* scroller = view->AddComponent<MyScrollRect>();
        scroller->content = &moved;
        scroller->horizontal = !verticalOnly;
        scroller->vertical = verticalOnly;
        scroller->inertia = false;
        return scroller;
    }
    glm::vec2 InnerContent() const { return m_Inner->content->anchoredPosition(); }
    glm::vec2 OuterContent() const { return m_Outer->content->anchoredPosition(); }

    MyScrollRect* m_Outer = nullptr;
    MyScrollRect* m_Inner = nullptr;
    int m_InnerSteps = 0;
    int m_InnerEnds = 0;
};

TEST_F(MyScrollRectTest, ASidewaysDragOnAVerticalListGoesToTheEnclosingStripWhenForwarded) {
    m_Inner->OpenAutoSendScrollEvent = true;
    Drag({270, 480}, {-100, 20}, 5);
    EXPECT_EQ(InnerContent(), glm::vec2(0, 0));
    EXPECT_EQ(m_InnerSteps, 0);
    EXPECT_EQ(m_InnerEnds, 1);
    ASSERT_EQ(m_Inner->sendList().size(), 1u);
    EXPECT_LT(OuterContent().x, -50) << "the strip follows the finger";

    // A vertical drag stays with the list; the strip rejects it.
    const float stripAt = OuterContent().x;
    Drag({270, 480}, {10, 100}, 5);
    EXPECT_GT(InnerContent().y, 50);
    EXPECT_EQ(OuterContent().x, stripAt);
}

TEST_F(MyScrollRectTest, WithoutForwardingASidewaysDragMovesNothing) {
    Drag({270, 480}, {-100, 20}, 5);
    EXPECT_EQ(InnerContent(), glm::vec2(0, 0));
    EXPECT_EQ(OuterContent(), glm::vec2(0, 0));
    EXPECT_TRUE(m_Inner->sendList().empty());
}

TEST_F(MyScrollRectTest, TheMinimumDistanceHoldsTheDragBackThenStartsWhereTheLimitWasCrossed) {
    m_Inner->OpenMinDisLimit = true;
    // 30 pixels: never moves, and the held-back begin is remembered.
    Gesture({{270, 480}, {270, 495}, {270, 510}});
    EXPECT_EQ(InnerContent().y, 0);
    EXPECT_TRUE(m_Inner->MaskOnBeginDrag);

    // A drag that begins beyond the limit begins at once (and again at its first step, at the same place).
    Gesture({{270, 480}, {270, 540}, {270, 560}, {270, 600}});
    EXPECT_FALSE(m_Inner->MaskOnBeginDrag);
    EXPECT_NEAR(InnerContent().y, (600 - 540) * kUnitsPerPixel, 0.01f);

    // Crossing the limit mid-drag: the content follows from the crossing point, not from the press.
    m_Inner->content->SetAnchoredPosition({0, 0});
    Gesture({{270, 480}, {270, 500}, {270, 520}, {270, 540}, {270, 580}});
    EXPECT_NEAR(InnerContent().y, (580 - 540) * kUnitsPerPixel, 0.01f);
}

TEST_F(MyScrollRectTest, ATouchFreeScrollerIgnoresDragsAndKeepsTheLastDragTime) {
    m_Inner->OpenAutoSendScrollEvent = true;
    Drag({270, 480}, {0, 100}, 12);
    const float lastDrag = m_Inner->totalDragTime();
    EXPECT_GT(lastDrag, 0);
    m_Inner->content->SetAnchoredPosition({0, 0});

    m_Inner->SetAllowPlayerTouch(false);
    Drag({270, 480}, {0, 100}, 30);
    Drag({270, 480}, {-100, 0}, 5);
    EXPECT_EQ(InnerContent(), glm::vec2(0, 0));
    EXPECT_EQ(OuterContent(), glm::vec2(0, 0));
    EXPECT_EQ(m_Inner->totalDragTime(), lastDrag);
}

} // namespace
} // namespace pv::test
