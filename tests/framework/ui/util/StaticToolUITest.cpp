/*
 * Checks the conversions between screen pixels, canvas units, view fractions and world positions,
 * then the lookup and sorting of canvases below a root. One test runs without a window manager and
 * pins the fallback values; the others share a fixture whose 540 x 960 screen shows a 1080 x 1920
 * canvas, so one pixel is two canvas units. Expected numbers follow from that factor and from the
 * canvas origin lying in the middle, while screen points count from the bottom left.
 */
#include "framework/ui/util/StaticToolUI.h"

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/widgets/RenderOrder.h"
#include "framework/ui/windows/WindowLayering.h"
#include "tests/framework/ui/windows/WindowTestSupport.h"

namespace pv::test {
namespace {

// Compares each axis within 0.05, because the points pass through camera matrices and come back
// with rounding errors. The label tells which conversion failed.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.05f) << what;
}

TEST(StaticToolUIAlone, WithoutTheWindowManagerSizesComeFromTheScreen) {
    // Drops the singletons first, so a window manager left by an earlier test cannot supply a
    // canvas or camera.
    engine::Singletons::Shutdown();
    engine::Camera::SetScreenSize({300, 600});
    EXPECT_EQ(StaticToolUI::GetUICanvasSize(), glm::vec2(300, 600));
    // Without a canvas these sizes are zero, unlike GetUICanvasSize, which falls back to the
    // screen. Callers that divide by them have to expect that.
    EXPECT_EQ(StaticToolUI::GetCanvasSize(), glm::vec2(0));
    EXPECT_EQ(StaticToolUI::GetDesignCanvasSize(), glm::vec2(0));
    EXPECT_FALSE(StaticToolUI::IsPadByAspect());
    EXPECT_EQ(StaticToolUI::ScreenToCanvas(nullptr, {10, 10}), glm::vec2(0));
    EXPECT_EQ(StaticToolUI::ScreenSizeToWorldSize(10, nullptr, 1.0f), 0);
    // The fallback ratio is 1 rather than 0, so a length multiplied or divided by it stays as it
    // was.
    EXPECT_EQ(StaticToolUI::GetUICanvasLengthToWorldLengthRatio(), 1);
}

// Provides a window manager with its UI camera, set up for a screen at half the design resolution.
class StaticToolUITest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The size is set before the manager is asked for and stepped, so the canvas is laid out
        // for this screen.
        engine::Camera::SetScreenSize({540, 960});
        Manager();
        Step();
        camera = Manager().uiCamera() ? Manager().uiCamera()->currentCamera() : nullptr;
        // A missing camera ends the setup as a fatal failure, so the conversions in the tests are
        // not run with null.
        ASSERT_NE(camera, nullptr);
    }
    const engine::Camera* camera = nullptr;
};

TEST_F(StaticToolUITest, ScreenCanvasAndWorldPointsConvertBothWays) {
    // A 540 x 960 screen shows the 1080 x 1920 design canvas, centred on its middle.
    ExpectNear(StaticToolUI::GetCanvasSize(), {1080, 1920}, "canvas");
    ExpectNear(StaticToolUI::ScreenToCanvas(camera, {270, 480}), {0, 0}, "middle");
    // The corner is 270 x 480 pixels from the middle, and twice that is (540, 960).
    ExpectNear(StaticToolUI::ScreenToCanvas(camera, {540, 960}), {540, 960}, "top right");
    ExpectNear(StaticToolUI::CanvasToViewPos({0, 0}), {0.5f, 0.5f}, "view of the middle");
    // View fractions run from 0 to 1 from the bottom left: -540 / 1080 + 0.5 = 0 and 960 / 1920 +
    // 0.5 = 1.
    ExpectNear(StaticToolUI::CanvasToViewPos({-540, 960}), {0, 1}, "view of the top left");
    EXPECT_NEAR(StaticToolUI::ScreenLengthToCanvasLength(270), 540, 0.05f);

    // The middle and two off-centre points with mixed signs, so a swapped axis or lost sign would
    // not cancel out on the way back.
    for (const glm::vec2 canvas : {glm::vec2(0, 0), glm::vec2(-300, 700), glm::vec2(410, -850)}) {
        const glm::vec3 world = StaticToolUI::CanvasToWorld(canvas);
        ExpectNear(StaticToolUI::WorldToCanvas(camera, world), canvas, "canvas to world and back");
        // The inverse of the screen mapping: (-300, 700) becomes (240, 1660) / 2 = (120, 830) in
        // pixels.
        ExpectNear(StaticToolUI::WorldToScreen(camera, world), (canvas + glm::vec2(540, 960)) / 2.0f, "on screen");
        const glm::vec3 local =
            StaticToolUI::UIWorldPos_To_UICanvasLocalPos(StaticToolUI::UICanvasLocalPos_To_UIWorldPos({canvas, 0}));
        ExpectNear(glm::vec2(local), canvas, "root space and back");
    }
    // A canvas unit, a screen pixel and a world length agree with each other.
    const float perUnit = StaticToolUI::GetUICanvasLengthToWorldLengthRatio();
    // 100 canvas units are 50 screen pixels, so the world distance between these two points must
    // match both the per-unit ratio and the pixel conversion.
    const glm::vec3 a = StaticToolUI::CanvasToWorld({0, 0}), b = StaticToolUI::CanvasToWorld({100, 0});
    EXPECT_NEAR(b.x - a.x, 100 * perUnit, 1e-3f);
    EXPECT_NEAR(StaticToolUI::ScreenLengthToWorldLength(50, camera), b.x - a.x, 1e-3f);
}

TEST_F(StaticToolUITest, RectanglesInAndOutOfViewAndTextWidths) {
    engine::Object* object =
        engine::Object::CreateWith<engine::ui::RectTransform>("Probe", &Manager().Root()->transform());
    auto& rect = static_cast<engine::ui::RectTransform&>(object->transform());
    rect.SetSizeDelta({200, 200});
    struct Case {
        glm::vec2 at;
        bool inView, someOut;
    };
    // The probe is 200 wide and the canvas edge lies at 540. Centred there it spans 440 to 640, so
    // it is in view and also has corners outside; at 2000 it starts at 1900 and is wholly out.
    for (const Case& c : {Case{{0, 0}, true, false}, Case{{540, 0}, true, true}, Case{{2000, 0}, false, true}}) {
        rect.SetAnchoredPosition(c.at);
        EXPECT_EQ(StaticToolUI::IsRectTransformInView(&rect), c.inView) << c.at.x;
        EXPECT_EQ(StaticToolUI::IsRectTransformHavePointOutOfView(&rect), c.someOut) << c.at.x;
    }
    const float two = StaticToolUI::GetStringHorizontal("ab", "", 40);
    EXPECT_GT(two, 0);
    // Repeating the text doubles its width within 2 units, which leaves room for rounding of glyph
    // advances.
    EXPECT_NEAR(StaticToolUI::GetStringHorizontal("abab", "", 40), 2 * two, 2);
    EXPECT_GT(StaticToolUI::GetStringHorizontal("ab", "", 80), 1.5f * two);
    EXPECT_EQ(StaticToolUI::GetStringHorizontal("", "", 40), 0);
}

TEST_F(StaticToolUITest, RenderOrdersAndCanvasesAreFoundAndSorted) {
    engine::Object* root =
        engine::Object::CreateWith<engine::ui::RectTransform>("Root", &Manager().Root()->transform());
    // A root without canvases below it has no deepest panel, so callers must be ready for null.
    EXPECT_EQ(WindowLayering::GetPanelDepthMaxMin(root, true, true), nullptr);
    // Each child carries a canvas and a render order beside it, since the two lookups collect
    // different components. Active state is set last, when both exist.
    auto add = [&](const char* name, int order, bool active) {
        engine::Object* child = engine::Object::CreateWith<engine::ui::RectTransform>(name, &root->transform());
        child->AddComponent<engine::ui::Canvas>()->sortingOrder = order;
        child->AddComponent<UICanvasRenderOrder>();
        child->SetActive(active);
        return child;
    };
    add("Five", 5, true);
    engine::Object* low = add("MinusOne", -1, true);
    engine::Object* high = add("Nine", 9, false);
    add("AlsoFive", 5, true);

    std::vector<engine::ui::Canvas*> canvases;
    WindowLayering::GetSortedPanel(root, true, canvases);
    std::vector<std::string> names;
    names.reserve(canvases.size());
    for (engine::ui::Canvas* canvas : canvases)
        names.push_back(canvas->gameObject().name());
    // Ascending order, with the inactive "Nine" included. The two canvases of order 5 keep their
    // order under the root, so the sort must be stable.
    EXPECT_EQ(names, (std::vector<std::string>{"MinusOne", "Five", "AlsoFive", "Nine"}));
    // The second argument picks the highest or lowest order, the third lets inactive objects
    // count: with them "Nine" wins, without them the highest is 5.
    EXPECT_EQ(WindowLayering::GetPanelDepthMaxMin(root, true, true), high);
    EXPECT_EQ(WindowLayering::GetPanelDepthMaxMin(root, true, false)->name(), "Five") << "the first of the highest";
    EXPECT_EQ(WindowLayering::GetPanelDepthMaxMin(root, false, true), low);

    std::vector<IRenderOrder*> orders;
    // Reuses the list that held four canvases. It ends with three, so the call replaces old
    // contents instead of appending, and the inactive "Nine" is left out.
    WindowLayering::GetRenderOrderObj(root, false, true, canvases, orders);
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders.front()->sortingOrder(), -1);
    EXPECT_EQ(orders.back()->sortingOrder(), 5);
    EXPECT_EQ(canvases.size(), 3u);
}

} // namespace
} // namespace pv::test
