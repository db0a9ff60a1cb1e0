/*
 * Checks the two paint guides, the one that points at a colour in the strip and the one that
 * points into the picture. A failed tap shows the first, a tap through its hole clicks the colour,
 * the selection of that colour shows the second, and the next finger down ends it; once recorded,
 * neither comes back. The tests read what the fixture collects in clicks, hints and toasts,
 * together with the guides' own events. PaintGuidesDrawn runs the same path on a real render
 * target and measures the shade.
 */
#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/core/AppEventManager.h"
#include "game/paint/effects/NumberHintEffect.h"
#include "game/paintview/guide/Guide_ClickBlockItem.h"
#include "game/paintview/guide/Guide_ClickColoringRoom.h"
#include "game/paintview/view/PaintBlockCtrl.h"
#include "tests/framework/ui/UiScreenTest.h"
#include "tests/game/paintview/PaintViewFixture.h"

namespace pv::test {
namespace {

class PaintGuides : public PaintViewFixture {
protected:
    static void TapThroughHole() { AppEventManager::DispatchEvent(AppEventType::GUIDE_CLICK_MASK_, std::any(true)); }
    // Down and up go into separate frames, each queued before BeginFrame and followed by a Step,
    // so that the guides get to see the press before it is released.
    static void FingerDown() {
        engine::Input::Queue(0, engine::TouchChange::Down, {540, 960});
        engine::Input::BeginFrame();
        Step();
        engine::Input::Queue(0, engine::TouchChange::Up, {540, 960});
        engine::Input::BeginFrame();
        Step();
    }
    std::vector<std::string> GuideEvents() {
        std::vector<std::string> seen;
        for (const auto& event : Events("act_guide"))
            seen.push_back(std::string(event["params"]["e_action"]) + " " + std::string(event["params"]["e_status"]));
        return seen;
    }
};

TEST_F(PaintGuides, AFailedTapPointsAtTheFirstColourAndPickingItLeadsToTheRoomGuide) {
    BootFacade();
    // The second list holds the finished colours: of 4, 2 and 7 the 2 is done, so 4 is the first
    // one left to colour.
    Panel_PaintView* view = Open({4, 2, 7}, {2});
    ASSERT_NE(view, nullptr);
    HitFailed();
    ASSERT_TRUE(Shown<Guide_ClickBlockItem>());
    auto* strip = UIManager::Instance().GetWindow<Guide_ClickBlockItem>();
    ASSERT_NE(strip->currentStage(), nullptr);
    EXPECT_EQ(strip->currentStage()->targetName, "BlockItem_4");
    // The hand sits on the item; the tip keeps its own x.
    const glm::vec3 item = engine::Object::Find("BlockItem_4")->transform().position();
    EXPECT_NEAR(strip->rect->position().x, item.x, 1e-3f);
    EXPECT_NEAR(strip->rect->position().y, item.y, 1e-3f);
    EXPECT_NEAR(strip->rect_tip->position().y, strip->rect_tipPos->position().y, 1e-3f);
    EXPECT_FLOAT_EQ(strip->rect_tip->anchoredPosition().x, 0);
    EXPECT_TRUE(toasts.empty()) << "the guide takes the toast's place";

    TapThroughHole();
    // The tap is passed on as a click on group 4. The test then plays the selection itself, and
    // that is what brings up the room guide.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].groupId, 4);
    EXPECT_FALSE(Shown<Guide_ClickBlockItem>());
    EXPECT_TRUE(Recorded<Guide_ClickBlockItem>());

    Selected(4);
    ASSERT_TRUE(Shown<Guide_ClickColoringRoom>());
    EXPECT_EQ(hints, (std::vector<int>{4})) << "the room guide asks for a hint on the chosen colour";
    auto* room = UIManager::Instance().GetWindow<Guide_ClickColoringRoom>();
    EXPECT_EQ(room->rect->anchoredPosition(), Guide_ClickColoringRoom::kParkedPosition);
    // The engine's number hint hands its position over instead of drawing its mark.
    ASSERT_TRUE(NumberHintEffect::guideTarget);
    EXPECT_TRUE(NumberHintEffect::guideTarget({0, 0, 0}));
    EXPECT_NE(room->rect->anchoredPosition(), Guide_ClickColoringRoom::kParkedPosition);

    FingerDown();
    EXPECT_FALSE(Shown<Guide_ClickColoringRoom>());
    EXPECT_TRUE(Recorded<Guide_ClickColoringRoom>());
    EXPECT_FALSE(NumberHintEffect::guideTarget) << "the mark is drawn again once the guide is gone";
    Selected(7);
    EXPECT_FALSE(Shown<Guide_ClickColoringRoom>()) << "each guide runs once";
    EXPECT_EQ(GuideEvents(), (std::vector<std::string>{"show pick_color", "complete_guide pick_color",
                                                       "show click_area", "complete_guide click_area"}));
}

TEST_F(PaintGuides, TheStripGuidePassesByItselfAfterTenSecondsAndDoesNotComeBack) {
    ASSERT_NE(Open({1, 2}, {}), nullptr);
    HitFailed();
    ASSERT_TRUE(Shown<Guide_ClickBlockItem>());
    // 90 steps of 0.1 s make 9 s, still inside the ten; the 15 after them make 10.5 s, far enough
    // past the limit that rounding in the sums does not matter.
    Step(9 * 10, 0.1f);
    EXPECT_TRUE(Shown<Guide_ClickBlockItem>());
    Step(15, 0.1f);
    EXPECT_FALSE(Shown<Guide_ClickBlockItem>());
    EXPECT_TRUE(Recorded<Guide_ClickBlockItem>());
    EXPECT_TRUE(clicks.empty()) << "nothing was chosen for the player";

    HitFailed();
    EXPECT_FALSE(Shown<Guide_ClickBlockItem>());
    // One entry for two failed taps: the first brought up the guide instead of the toast, and the
    // second finds the guide already recorded.
    EXPECT_EQ(toasts, (std::vector<std::string>{"Pick a color to start coloring"}));
}

TEST_F(PaintGuides, WithEveryColourFinishedTheStripGuideIsRecordedWithoutAStep) {
    ASSERT_NE(Open({1, 2}, {1, 2}), nullptr);
    HitFailed();
    Step(2);
    EXPECT_FALSE(Shown<Guide_ClickBlockItem>());
    EXPECT_TRUE(Recorded<Guide_ClickBlockItem>());
    // No colour is left to point at, so the guide counts as done without showing a step, and it
    // must not report one either.
    EXPECT_TRUE(GuideEvents().empty());
}

TEST_F(PaintGuides, TheRoomGuideWithoutAColourWaitsOffScreenAndTheNextTapStillEndsIt) {
    Record<Guide_ClickBlockItem>();
    ASSERT_NE(Open({1, 2}, {}), nullptr);
    UIManager::Instance().ShowWindow<Guide_ClickColoringRoom>();
    // Here -1 means that no colour is chosen; no position comes back for it, so the hand stays
    // parked.
    EXPECT_EQ(hints, (std::vector<int>{-1}));
    auto* room = UIManager::Instance().GetWindow<Guide_ClickColoringRoom>();
    Step(30);
    EXPECT_EQ(room->rect->anchoredPosition(), Guide_ClickColoringRoom::kParkedPosition);
    FingerDown();
    EXPECT_FALSE(Shown<Guide_ClickColoringRoom>());
    EXPECT_TRUE(Recorded<Guide_ClickColoringRoom>());
}

TEST_F(PaintGuides, HidingThePaintViewTakesTheStripGuideWithIt) {
    ASSERT_NE(Open({1, 2}, {}), nullptr);
    HitFailed();
    ASSERT_TRUE(Shown<Guide_ClickBlockItem>());
    Panel_PaintView::HideView();
    Step(60);
    EXPECT_FALSE(Shown<Guide_ClickBlockItem>());
}

/// Drawn on the real renderer: the shade leaves the pointed-at colour in the clear. With PRISMVALE_SHOT_DIR set the
/// frames are written there to be looked at.
class PaintGuidesDrawn : public PaintGuides {
protected:
    void SetUp() override {
        PaintGuides::SetUp();
        ASSERT_TRUE(UiRenderer::Ensure());
        engine::Material::ResetGlobals();
        m_Screen = engine::RenderTarget::Create(kWidth, kHeight);
        engine::Screen::Set(m_Screen.get(), {kWidth, kHeight});
        engine::Camera::SetScreenSize({kWidth, kHeight});
        engine::ui::CanvasDrawing::Install();
        // The paint scene's camera, which clears the screen under the UI: a grey stand-in for the picture.
        engine::Object* scene = engine::Object::Create("Main Camera");
        auto* camera = scene->AddComponent<engine::Camera>();
        // The low depth makes this camera draw before those of a higher depth, so its clear does
        // not wipe out what they draw.
        camera->depth = -10;
        camera->backgroundColor = {0.8f, 0.82f, 0.86f, 1};
        scene->transform().SetPosition({0, 0, -10});
    }
    void TearDown() override {
        PaintGuides::TearDown();
        // Screen was given a plain pointer to the target, so it is detached before the target is
        // destroyed.
        engine::Screen::Set(nullptr, {0, 0});
        m_Screen.reset();
        engine::Material::ResetGlobals();
    }
    engine::Image Shot(const std::string& name) const {
        engine::Image image(kWidth, kHeight);
        image.pixels = m_Screen->ReadPixels();
        if (const char* folder = std::getenv("PRISMVALE_SHOT_DIR"))
            engine::WriteFileAtomic(std::filesystem::path(folder) / (name + ".png"), engine::EncodePng(image));
        return image;
    }
    /// Brightness at a point given from the top-left corner, as the driver gives them.
    static int Brightness(const engine::Image& image, glm::vec2 topLeft) {
        // The pixel rows run from the bottom up, so y is turned over: 0 from the top is row 959.
        // The result is the sum of red, green and blue, from 0 to 765, and the point must lie
        // inside the 540 by 960 image.
        const int x = static_cast<int>(topLeft.x), y = kHeight - 1 - static_cast<int>(topLeft.y);
        const std::uint8_t* pixel =
            &image.pixels[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
        return pixel[0] + pixel[1] + pixel[2];
    }

    static constexpr int kWidth = 540, kHeight = 960;
    std::unique_ptr<engine::RenderTarget> m_Screen;
};

TEST_F(PaintGuidesDrawn, TheStripGuideShadesAllButTheColourItPointsAt) {
    ASSERT_NE(Open({4, 2, 7}, {2}), nullptr);
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_AnimationEnd);
    Step(90, 1.0f / 30);
    Shot("paint-view");
    HitFailed();
    Step(30);
    const engine::Image image = Shot("guide-strip");
    const auto* item = static_cast<const engine::ui::RectTransform*>(&engine::Object::Find("BlockItem_4")->transform());
    const glm::vec4 box = engine::ui::RectTransformUtility::ScreenRectFromTopLeft(*item);
    const glm::vec2 centre{box.x + box.z / 2, box.y + box.w / 2};
    // The item's white disc rim shows through the hole; the sheet beside the strip lies under the shade.
    EXPECT_GT(Brightness(image, {centre.x, box.y + 4}), Brightness(image, {centre.x, box.y + box.w + 40}) + 150);

    TapThroughHole();
    Selected(4);
    ASSERT_TRUE(NumberHintEffect::guideTarget);
    // Plays the number hint's part, so that the hand has left its parked place for the shot;
    // nothing is measured in it.
    NumberHintEffect::guideTarget({0, 0, 0});
    Step(60);
    Shot("guide-room");
}

} // namespace
} // namespace pv::test
