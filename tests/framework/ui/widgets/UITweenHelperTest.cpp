/*
 * Runs the page, sheet and popup tweens and checks where they end, above all when one cuts off
 * another. A tween changes position, scale or alpha for a while and puts the rest values back; a
 * new one on the same target has to take those rest values from the tween it replaces, not from
 * the half-way state on screen. The callback of a replaced tween does not run. Tests start tweens
 * with Flag, step frames through RunUntil and compare the end values. Window tweens, a UI
 * component and curved flights follow at the end.
 */
#include "framework/ui/widgets/UITweenHelper.h"

#include <algorithm>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/BaseUIComponent.h"
#include "framework/ui/windows/BaseWindow.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

using engine::ui::RectTransform;

// Offers a page as wide as the screen and a separate mask whose resting alpha is 0.6, the value
// the fades have to return to.
class UITweenHelperTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        engine::Camera::SetScreenSize({1080, 1920});
        m_Page = engine::Object::CreateWith<RectTransform>("Page");
        m_Rect = static_cast<RectTransform*>(&m_Page->transform());
        m_Rect->SetSizeDelta({1080, 600});
        engine::Object* mask = engine::Object::CreateWith<RectTransform>("Mask");
        m_Mask = mask->AddComponent<engine::ui::Image>();
        m_Mask->color = {0, 0, 0, 0.6f};
    }
    /// Runs frames until the callback has been called (at most `seconds`); false when it never was.
    static bool RunUntil(const bool& done, float seconds = 3) {
        return test::StepUntil([&] { return done; }, [] { Step(); }, static_cast<long>(std::ceil(seconds * 60)));
    }
    // Clears the flag at once, so the same variable can serve several tweens in turn. It is
    // captured by reference and must outlive the tween.
    UITweenHelper::Action Flag(bool& done) {
        done = false;
        return UITweenHelper::Action::Bind(nullptr, [&done] { done = true; });
    }

    engine::Object* m_Page = nullptr;
    RectTransform* m_Rect = nullptr;
    engine::ui::Image* m_Mask = nullptr;
};

TEST_F(UITweenHelperTest, APageLeavesToTheRightAndComesBackFromThere) {
    bool done = false;
    UITweenHelper::ScreenCenterToRight(m_Rect, m_Mask, Flag(done));
    Step(10);
    EXPECT_LT(m_Mask->color.a, 0.6f) << "fading";
    ASSERT_TRUE(RunUntil(done));
    // The page ends one screen width to the right, 1080, and the mask gets its alpha back although
    // it has just faded.
    EXPECT_FLOAT_EQ(m_Rect->localPosition().x, 1080);
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f) << "put back";

    UITweenHelper::ScreenRightToCenter(m_Rect, m_Mask, Flag(done));
    // The page is placed at its starting point within the call, before any frame, so it does not
    // flash in the centre.
    EXPECT_FLOAT_EQ(m_Rect->localPosition().x, 1080);
    Step();
    EXPECT_GT(m_Rect->localPosition().x, 0);
    ASSERT_TRUE(RunUntil(done));
    EXPECT_FLOAT_EQ(m_Rect->localPosition().x, 0);
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f);
}

TEST_F(UITweenHelperTest, ASheetInterruptedHalfWayRisesToItsRestingPlace) {
    // A resting height other than zero shows that the sheet returns to its own place and not to
    // the origin.
    m_Rect->SetAnchoredPosition({0, 120});
    bool down = false, up = false;
    UITweenHelper::PopViewMoveDown(m_Rect, m_Mask, Flag(down));
    ASSERT_TRUE(RunUntil(down));
    EXPECT_FLOAT_EQ(m_Rect->anchoredPosition().y, 120) << "put back after sinking";
    UITweenHelper::PopViewMoveUp(m_Rect, m_Mask, Flag(up), true);
    ASSERT_TRUE(RunUntil(up));
    EXPECT_FLOAT_EQ(m_Rect->anchoredPosition().y, 120);
    // A finished rise leaves the mask at 0.8, not at the 0.6 it began with.
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.8f);

    // Sinking is cut off half-way by a rise: the rise still ends where the sheet rests, and only its callback runs.
    UITweenHelper::PopViewMoveDown(m_Rect, m_Mask, Flag(down));
    Step(12);
    // After 12 frames the sheet has sunk at least 20 units. A rise that took this height as its
    // goal would end too low.
    ASSERT_LT(m_Rect->anchoredPosition().y, 100);
    // No mask is passed this time, yet the one being faded by the interrupted sinking still has to
    // be restored.
    UITweenHelper::PopViewMoveUp(m_Rect, nullptr, Flag(up), true);
    ASSERT_TRUE(RunUntil(up));
    EXPECT_FALSE(down);
    EXPECT_FLOAT_EQ(m_Rect->anchoredPosition().y, 120);
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.8f) << "the sinking's fade was undone too";
    // The helper must also forget the target when its tween ends.
    EXPECT_FALSE(UITweenHelper::IsRunning(m_Rect));
}

TEST_F(UITweenHelperTest, ASlideOrPulseCutOffHalfWayTakesTheRestValuesOfTheOneBefore) {
    // Leaving to the right is cut off by a return: the mask keeps its full alpha for good.
    bool left = false, back = false;
    UITweenHelper::ScreenCenterToRight(m_Rect, m_Mask, Flag(left));
    Step(10);
    ASSERT_LT(m_Mask->color.a, 0.6f);
    // The mask is faded at this point. Were that alpha taken as the rest value, each interruption
    // would leave the mask a little fainter.
    UITweenHelper::ScreenRightToCenter(m_Rect, m_Mask, Flag(back));
    ASSERT_TRUE(RunUntil(back));
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f);
    UITweenHelper::ScreenCenterToRight(m_Rect, m_Mask, Flag(left));
    Step(10);
    // The same slide started over itself, which has to find the rest alpha just as a return does.
    UITweenHelper::ScreenCenterToRight(m_Rect, m_Mask, Flag(left));
    ASSERT_TRUE(RunUntil(left));
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f);

    // A second pulse during the first ends at the scale the first began from.
    bool pulsed = false;
    m_Rect->SetLocalScale({1, 1, 1});
    UITweenHelper::DoScaleEffect(m_Rect, 1.1f, Flag(pulsed));
    Step(6);
    // The pulse is under way and above 1 here, so the second pulse would end too large if it took
    // the present scale as its base.
    ASSERT_GT(m_Rect->localScale().x, 1.0f);
    UITweenHelper::DoScaleEffect(m_Rect, 1.1f, Flag(pulsed));
    ASSERT_TRUE(RunUntil(pulsed));
    EXPECT_FLOAT_EQ(m_Rect->localScale().x, 1.0f);
}

TEST_F(UITweenHelperTest, APopUpClosedWhileOpeningKeepsItsFullAlphaForTheNextOpen) {
    auto* group = m_Page->AddComponent<engine::ui::CanvasGroup>();
    bool opened = false, closed = false;
    UITweenHelper::PopupOpen(group, m_Mask, Flag(opened));
    Step(10);
    ASSERT_LT(group->alpha, 1.0f);
    UITweenHelper::PopupClose(group, m_Mask, Flag(closed));
    ASSERT_TRUE(RunUntil(closed));
    EXPECT_FALSE(opened);
    // Closing fades the group out but ends with alpha 1 again, the full value of the opening it
    // cut off.
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f);

    // Unscaled: it runs while the game is paused.
    engine::Time::SetTimeScale(0);
    UITweenHelper::PopupOpen(group, nullptr, Flag(opened));
    EXPECT_TRUE(RunUntil(opened));
}

TEST_F(UITweenHelperTest, APopClosesToNothingAndComesBackAtItsScale) {
    m_Rect->SetLocalScale({2, 2, 1});
    bool closed = false, opened = false;
    UITweenHelper::PopupClose2(m_Rect, nullptr, Flag(closed));
    Step(20);
    UITweenHelper::PopupOpen2(m_Rect, m_Mask, Flag(opened));
    // Opening starts from 0.5 within the call, yet it ends at 2, the scale from before the
    // interrupted close.
    EXPECT_FLOAT_EQ(m_Rect->localScale().x, 0.5f);
    ASSERT_TRUE(RunUntil(opened));
    EXPECT_FALSE(closed);
    EXPECT_FLOAT_EQ(m_Rect->localScale().x, 2);
    EXPECT_TRUE(m_Page->activeSelf());

    UITweenHelper::PopupClose2(m_Rect, m_Mask, Flag(closed));
    ASSERT_TRUE(RunUntil(closed));
    // A completed close deactivates the page and then leaves its scale at 2, not at the zero it
    // shrank to, so the next opening has a proper goal.
    EXPECT_FALSE(m_Page->activeSelf());
    EXPECT_FLOAT_EQ(m_Rect->localScale().x, 2);
    EXPECT_FLOAT_EQ(m_Mask->color.a, 0.6f);
}

// A window with nothing to set up, there to give the test access to the window's tween methods.
class TweeningWindow : public BaseWindow {
protected:
    void OnInitProperty(UIWindowProperty&) override {}
};

TEST_F(UITweenHelperTest, AWindowTweenOfNoLengthEndsOnTheSecondFrameExactlyAtItsEnd) {
    auto* window = m_Page->AddComponent<TweeningWindow>();
    int calls = 0;
    // Even with no length the start value is applied first and the callback waits: the call places
    // the page at the origin, and the next frame moves it to the end and reports.
    window->MoveTo(m_Rect, {0, 0, 0}, {10, 20, 0}, 0, UITweenHelper::Action::Bind(nullptr, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_Rect->localPosition(), glm::vec3(0));
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Rect->localPosition(), glm::vec3(10, 20, 0));

    // Along a curve that overshoots: not clamped on the way, exactly at the end.
    engine::Curve overshoot({{0, 0}, {0.5f, 1.5f}, {1, 1}});
    window->ScaleTo(m_Rect, {1, 1, 1}, {2, 2, 1}, 0.5f, {}, &overshoot);
    float widest = 0;
    // 40 frames cover the half second, 30 frames, with some to spare.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        widest = std::max(widest, m_Rect->localScale().x);
    }
    EXPECT_GT(widest, 2.2f);
    EXPECT_FLOAT_EQ(m_Rect->localScale().x, 2);
    // A missing target must still call back, or whoever waits for the tween would be stuck.
    window->AnchorTo(nullptr, {}, {}, 1, UITweenHelper::Action::Bind(nullptr, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 2) << "no target: done at once";
}

// Counts how often the base class runs its initialisation hook.
class Part : public BaseUIComponent {
public:
    int inits = 0;

protected:
    void OnInit() override { ++inits; }
};

TEST_F(UITweenHelperTest, AComponentInitialisesOnceAndShowsAtOnceWithoutAnAnimation) {
    auto* part = m_Page->AddComponent<Part>();
    part->Init();
    // A repeated Init must not reach OnInit again.
    part->Init();
    EXPECT_EQ(part->inits, 1);
    part->Hide(false);
    EXPECT_FALSE(part->isShown());
    bool shown = false;
    // Nothing is stepped between Show and the checks, so the callback has to run inside the call,
    // and no lock may remain.
    part->Show(Flag(shown));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(part->isShown());
    EXPECT_FALSE(part->isLock());
    EXPECT_EQ(part->rectTransform(), m_Rect);
}

TEST_F(UITweenHelperTest, LocalFlightsBowToOppositeSidesAndLandFadedOnTheTarget) {
    auto* image = m_Page->AddComponent<engine::ui::Image>();
    const glm::vec3 target(400, 0, 0);
    struct Case {
        void (*fly)(engine::Transform*, glm::vec3, engine::Ease, UITweenHelper::Action);
        // The sign of the side the path bows to. Multiplying y by it lets both flights share the
        // same comparisons.
        float side;
    };
    const Case cases[] = {{&UITweenHelper::DoLocalPathToTargetPos1, 1}, {&UITweenHelper::DoLocalPathToTargetPos2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        m_Rect->SetLocalPosition({0, 0, 0});
        m_Rect->SetLocalScale({2, 2, 1});
        image->color = {1, 1, 1, 1};
        bool done = false;
        c.fly(m_Rect, target, engine::Ease::Linear, Flag(done));
        // The resting scale is 2, so half of it is 1, set before the first frame.
        EXPECT_FLOAT_EQ(m_Rect->localScale().x, 1) << "pops from half";
        float widest = 0;
        test::StepUntil([&] { return done; },
                        [&] {
                            Step();
                            const glm::vec3 at = m_Rect->localPosition();
                            // The small tolerance covers rounding near the ends, where the path
                            // meets the straight line.
                            EXPECT_GE(at.y * c.side, -1e-3f) << "stays on its side at x " << at.x;
                            widest = std::max(widest, at.y * c.side);
                        },
                        48);
        // A quarter of the distance at the middle.
        EXPECT_NEAR(widest, 100, 5);
        ASSERT_TRUE(RunUntil(done));
        EXPECT_NEAR(m_Rect->localPosition().x, target.x, 1e-3);
        EXPECT_NEAR(m_Rect->localPosition().y, target.y, 1e-3);
        // The flight ends at 0.8 of the resting scale, 2 * 0.8 = 1.6, and with the image faded to
        // 0.6.
        EXPECT_FLOAT_EQ(m_Rect->localScale().x, 1.6f);
        EXPECT_FLOAT_EQ(image->color.a, 0.6f);
    }
}

} // namespace
} // namespace pv::test
