/*
 * Drives a scrolling list with queued touches and wheel input, and checks where its content stands
 * after whole frames. SetUp builds the list but runs no frame, so a test first forces a layout
 * rebuild or steps once before it sends input. The content's anchored y is then the measure: 0 at
 * the top of the list and 830 at the bottom, the 1130-unit content less the 300-unit viewport.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// A vertical list: a 300 x 300 viewport in the middle of the screen, and a content of ten 100-unit rows laid out from
// its top-left corner by a column layout and a size fitter.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Object* canvas = MakeCanvas();
        Object* view = MakeRect("View", canvas, {0, 0}, {300, 300});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        Object* content = Object::CreateWith<RectTransform>("Content", &view->transform());
        m_Content = &Rect(content);
        // Anchors and pivot sit on the top edge, so y grows as the content moves up. The stretched
        // anchors with a zero size delta take the width from the viewport, while the fitter sets
        // the height.
        m_Content->SetAnchors({0, 1}, {1, 1});
        m_Content->SetPivot({0, 1});
        m_Content->SetSizeDelta({0, 0});
        auto* column = content->AddComponent<VerticalLayoutGroup>();
        column->spacing = 10;
        column->padding = {.left = 5, .right = 5, .top = 20, .bottom = 20};
        column->childForceExpandHeight = false;
        content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            Object* row = Object::CreateWith<RectTransform>("Row", &content->transform());
            row->AddComponent<Image>();
            row->AddComponent<LayoutElement>()->m_PreferredHeight = 100;
        }
        m_Scroll = view->AddComponent<ScrollRect>();
        m_Scroll->content = Handle<RectTransform>(m_Content);
        m_Scroll->horizontal = false;
        m_Scroll->onValueChanged.Add([this](glm::vec2 position) { m_Positions.push_back(position.y); });
    }
    float ContentY() const { return m_Content->anchoredPosition().y; }

    RectTransform* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
    std::vector<float> m_Positions;
};

TEST_F(ScrollRectTest, TheLayoutFitsTheContentAndPlacesRowsDownFromTheTop) {
    LayoutRebuilder::ForceRebuildLayoutImmediate(*m_Content);
    EXPECT_EQ(m_Content->size(), glm::vec2(300, 20 + 10 * 100 + 9 * 10 + 20));
    auto* third = static_cast<RectTransform*>(m_Content->GetChild(2));
    EXPECT_EQ(third->size(), glm::vec2(290, 100));
    // The position is that of the row's centre: two steps of 100 + 10 below the top padding is
    // 240, and half a row more makes -290.
    EXPECT_EQ(third->anchoredPosition(), glm::vec2(5 + 145, -(20 + 2 * 110) - 50));
}

TEST_F(ScrollRectTest, ADragMovesTheContentFromWhereTheThresholdWasCrossedThenInertiaCarriesIt) {
    Step();
    Input::Queue(0, TouchChange::Down, {270, 400});
    Step();
    Input::Queue(0, TouchChange::Move, {270, 420}); // the drag begins here
    Step();
    EXPECT_EQ(ContentY(), 0);
    // Counted from 420, where the drag began, the finger has risen 100; counted from the touch at
    // 400 it would be 120.
    Input::Queue(0, TouchChange::Move, {270, 520});
    Step();
    EXPECT_EQ(ContentY(), 100);
    Input::Queue(0, TouchChange::Move, {270, 560});
    Step();
    Input::Queue(0, TouchChange::Up, {270, 560});
    Step();
    EXPECT_GT(m_Scroll->velocity().y, 0);
    const float released = ContentY();
    Step(60);
    EXPECT_GT(ContentY(), released);
    EXPECT_LT(ContentY(), 1130 - 300 + 0.5f);
    EXPECT_FALSE(m_Positions.empty());
    // The reported position is 1 at the top and 0 at the bottom, so a value strictly between them
    // means the list coasted without reaching either end.
    EXPECT_GT(m_Positions.back(), 0);
    EXPECT_LT(m_Positions.back(), 1);
}

TEST_F(ScrollRectTest, PullingPastTheTopStretchesLessAndSpringsBack) {
    Step();
    // Gesture also lifts the finger and runs two more frames, so the checks below see the content
    // after its release.
    Gesture(0, {{270, 500}, {270, 480}, {270, 280}});
    // Following the finger would be -200; the elastic edge gives less.
    EXPECT_LT(ContentY(), 0);
    EXPECT_GT(ContentY(), -200);
    Step(120);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(ScrollRectTest, TheWheelScrollsAndTheNormalisedPositionPlacesTheContent) {
    Step();
    Input::QueueScroll({0, -1}, {270, 480});
    Step();
    EXPECT_EQ(ContentY(), EventSystem::pixelsPerScrollNotch);

    m_Scroll->SetVerticalNormalizedPosition(0); // the bottom end
    EXPECT_NEAR(ContentY(), 1130 - 300, 0.01f);
    EXPECT_NEAR(m_Scroll->verticalNormalizedPosition(), 0, 1e-4f);
    m_Scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(ContentY(), 0, 0.01f);
}

} // namespace
} // namespace engine::test
