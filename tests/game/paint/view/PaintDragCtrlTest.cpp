/*
 * Plays touches and wheel turns into the drag component frame by frame and checks what comes of
 * them: taps, long presses, flings, pinches, clamping and the focus and reset tweens. The
 * component sits on the canvas object, so its own transform is the one the fake host reports as
 * the picture's. Input is queued first and takes effect with the next frame, and results are read
 * from that transform or from what the callbacks recorded. Input and screen size are global, so
 * each test starts by setting them.
 */
#include "game/paint/view/PaintDragCtrl.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "game/core/events/GameEventManager.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/view/FakePaintViewHost.h"

namespace pv {
namespace {

class PaintDragCtrlTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        engine::Input::Reset();
        engine::Camera::SetScreenSize({540, 960});
        engine::Object* cameraObject = engine::Object::Create("Main Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 8;
        cameraObject->transform().SetPosition({0, 0, -10});
        engine::Object* canvas = engine::Object::Create("Canvas");
        host = std::make_unique<test::FakePaintViewHost>(canvas);
        drag = canvas->AddComponent<PaintDragCtrl>();
        drag->host = host.get();
        // The callbacks write into the fixture; a tap also keeps its screen position, so tests can
        // check where it was reported.
        drag->onPressUp = [this](glm::vec2 at) { taps.push_back(at); };
        drag->onLongPress = [this](glm::vec2) { ++longPresses; };
        drag->onAfterUpdate = [this](bool) { ++afterUpdates; };
        Frame();
        drag->InitParams();
    }
    void TearDown() override {
        engine::Input::Reset();
        RuntimeTest::TearDown();
    }
    static void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Input starts its frame before the scene steps, so components see this frame's
            // touches. The fixed step turns frame counts into time: 3 frames are 0.05 s, 36 are
            // 0.6 s.
            engine::Input::BeginFrame();
            engine::FrameLoop::Step(1.0f / 60);
        }
    }
    /// A finger down at `from`, moved straight to `to` over `frames` frames, held `holdFrames`, then lifted.
    void Press(glm::vec2 from, glm::vec2 to, int frames, int holdFrames = 0) {
        // The touch down takes a frame of its own, so the finger is down for 1 + frames +
        // holdFrames steps before the lift is queued. With `frames` 0 the loop is skipped and
        // nothing is divided by it.
        engine::Input::Queue(0, engine::TouchChange::Down, from);
        Frame();
        for (int i = 1; i <= frames; ++i) {
            engine::Input::Queue(0, engine::TouchChange::Move, glm::mix(from, to, static_cast<float>(i) / frames));
            Frame();
        }
        Frame(holdFrames);
        engine::Input::Queue(0, engine::TouchChange::Up, to);
        Frame();
    }
    glm::vec3 Position() const { return drag->transform().position(); }

    engine::Camera* camera = nullptr;
    std::unique_ptr<test::FakePaintViewHost> host;
    PaintDragCtrl* drag = nullptr;
    std::vector<glm::vec2> taps;
    int longPresses = 0;
    int afterUpdates = 0;
};

TEST_F(PaintDragCtrlTest, AReleaseIsATapAFlingOrNothingByDistanceAndTime) {
    struct Case {
        const char* name;
        float distance;
        int frames;
        bool tap, fling;
    };
    // 49 and 50 px lie on either side of the tap limit. At 50 px the time decides: 3 frames make a
    // fling, 15 frames (0.25 s) end where the finger let go.
    const Case cases[] = {
        {"49 px", 49, 3, true, false},
        {"50 px quickly", 50, 3, false, true},
        {"50 px slowly", 50, 15, false, false},
        {"20 px: a drag that still taps", 20, 3, true, false},
    };
    for (const Case& c : cases) {
        // Puts the canvas back, so that the glide of one case does not carry into the next.
        drag->DoReset();
        taps.clear();
        Press({270, 480}, {270 + c.distance, 480}, c.frames);
        // Taken after the frame that handles the lift, so any later change is glide and not drag.
        const glm::vec3 released = Position();
        Frame(5);
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << c.name;
        if (c.tap) EXPECT_EQ(taps.front(), glm::vec2(270 + c.distance, 480)) << c.name;
        if (c.fling)
            EXPECT_GT(Position().x, released.x + 0.01f) << c.name << ": the canvas glides on after the release";
        else
            EXPECT_FLOAT_EQ(Position().x, released.x) << c.name;
        // From the drag start distance on, the canvas must have moved right. Below it the bound of
        // -1 only rules out a large move to the left.
        EXPECT_GT(released.x, c.distance >= PaintDragCtrl::kDragStartDistance ? 0.0f : -1.0f) << c.name;
    }
}

TEST_F(PaintDragCtrlTest, AHeldPressFiresOneLongPressAndNoTap) {
    // No move frames and 36 held ones, about 0.6 s, which is past the long press time.
    Press({270, 480}, {270, 480}, 0, 36);
    EXPECT_EQ(longPresses, 1);
    EXPECT_TRUE(taps.empty());

    // Moved a little after the long press, the finger drags, and its release is still no tap.
    engine::Input::Queue(0, engine::TouchChange::Down, {270, 480});
    Frame(36);
    // 20 px is short enough to tap in the test above; here the long press that already fired has
    // used up the touch.
    engine::Input::Queue(0, engine::TouchChange::Move, {290, 480});
    Frame();
    engine::Input::Queue(0, engine::TouchChange::Up, {290, 480});
    Frame();
    EXPECT_EQ(longPresses, 2);
    EXPECT_TRUE(taps.empty());

    drag->SetLongPressEnable(false);
    // With long presses off the same hold ends as a tap, so 0.6 s alone does not rule a tap out.
    Press({270, 480}, {270, 480}, 0, 36);
    EXPECT_EQ(longPresses, 2);
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(PaintDragCtrlTest, NothingHappensWhileThePictureIsNotReady) {
    host->ready = false;
    // SetUp has already run a frame, which may have counted.
    afterUpdates = 0;
    const glm::vec3 before = Position();
    Press({270, 480}, {370, 480}, 3);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(afterUpdates, 0);
    EXPECT_EQ(Position(), before);
}

TEST_F(PaintDragCtrlTest, APinchBeyondTheLimitSlowsToTheElasticEdgeAndSpringsBack) {
    engine::Input::Queue(0, engine::TouchChange::Down, {270, 400});
    engine::Input::Queue(1, engine::TouchChange::Down, {270, 560});
    Frame();
    // The fingers start 160 px apart and end 160 + 2 * 400 * 40 = 32160 px apart, 201 times as
    // far, so the scale is pushed well into the elastic range.
    for (int i = 1; i <= 400; ++i) {
        engine::Input::Queue(0, engine::TouchChange::Move, {270, 400 - i * 40.0f});
        engine::Input::Queue(1, engine::TouchChange::Move, {270, 560 + i * 40.0f});
        Frame();
    }
    EXPECT_GT(drag->GetScale(), drag->scaleMax);
    // The elastic edge lies at 1.7 times the maximum; the small addend allows for rounding.
    EXPECT_LE(drag->GetScale(), drag->scaleMax * 1.7f + 1e-3f);
    engine::Input::Queue(0, engine::TouchChange::Up, {270, 0});
    engine::Input::Queue(1, engine::TouchChange::Up, {270, 960});
    Frame();
    // The spring starts in the frame that handles both lifts and is over within the next 20
    // frames, a third of a second.
    EXPECT_TRUE(drag->IsClampScaleTweening());
    Frame(20);
    EXPECT_FALSE(drag->IsClampScaleTweening());
    EXPECT_NEAR(drag->GetScale(), drag->scaleMax, 1e-4f);
}

TEST_F(PaintDragCtrlTest, TheWheelZoomsAboutThePointerWithinTheLimits) {
    const glm::vec2 pointer{400, 700};
    const glm::vec3 before = camera->ScreenToWorldPoint({pointer, 10});
    // The picture point under the pointer, kept in canvas space so it can be followed through the
    // zoom.
    const glm::vec3 local = drag->transform().InverseTransformPoint({before.x, before.y, 0});
    engine::Input::QueueScroll({0, 3}, pointer);
    Frame();
    EXPECT_GT(drag->GetScale(), 1.3f);
    const glm::vec3 after = drag->transform().TransformPoint(local);
    EXPECT_NEAR(after.x, before.x, 1e-3f) << "the point under the pointer stays under it";
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    for (int i = 0; i < 40; ++i) {
        engine::Input::QueueScroll({0, 5}, pointer);
        Frame();
    }
    // Unlike a pinch, the wheel stops exactly at the maximum, with no elastic overshoot.
    EXPECT_FLOAT_EQ(drag->GetScale(), drag->scaleMax);
}

TEST_F(PaintDragCtrlTest, ThePositionClampLetsTheLowerBoundWin) {
    host->rendererSize = {20, 20};
    // At scale 0.3 the bounds shrink past each other: x in [-5.5 + 7, 5.5 - 7], y in [-5 + 7, 6.5 - 7].
    const glm::vec3 clamped = drag->ClampPosition({-3, 100, 2}, 0.3f);
    // The bounds work out as x in [1.5, -1.5] and y in [2, -0.5]. -3 lies below its range and 100
    // above, yet both land on the lower bound, so that bound has to be applied last. z passes
    // through unchanged.
    EXPECT_FLOAT_EQ(clamped.x, 1.5f);
    EXPECT_FLOAT_EQ(clamped.y, 2);
    EXPECT_FLOAT_EQ(clamped.z, 2);
    EXPECT_FLOAT_EQ(drag->ClampPosition({3, 0, 0}, 1).x, 3);
    host->sizeType = PaintSizeType::_1_2;
    // Each picture shape has bounds of its own: the same x = 3 passes above, but is cut to 1 once
    // the type is _1_2.
    drag->clampInfo_12.right = 1;
    EXPECT_FLOAT_EQ(drag->ClampPosition({3, 0, 0}, 1).x, 1);
}

TEST_F(PaintDragCtrlTest, AFocusBringsThePointToTheOriginAtAZoomSetByTheRadius) {
    struct Case {
        float radius, scale;
    };
    // The scale falls linearly from 15 at radius 0 to 1 at radius 50: 25 gives 15 - 14 * 25 / 50 =
    // 8. Radii outside that range are clamped, so 400 gives 1 and -3 gives 15.
    for (const Case c : {Case{0, 15}, Case{25, 8}, Case{50, 1}, Case{400, 1}, Case{-3, 15}}) {
        drag->DoReset();
        int done = 0;
        drag->TweenFocusWithFactor({1, 2, 0}, c.radius, [&] { ++done; });
        EXPECT_TRUE(drag->IsFocusTweening());
        // Half a second, long enough for the tween to end and call back once.
        Frame(30);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(drag->GetScale(), c.scale, 1e-4f) << c.radius;
        const glm::vec3 focus = drag->transform().TransformPoint({1, 2, 0});
        // Only the clamp may keep it off the origin (a big zoom has room enough).
        if (c.scale > 2) {
            EXPECT_NEAR(focus.x, 0, 1e-3f);
            EXPECT_NEAR(focus.y, 0, 1e-3f);
        }
    }
}

TEST_F(PaintDragCtrlTest, AResetAtTheStartViewAnswersAtOnceAndOtherwiseWhenTheTweenEnds) {
    int done = 0;
    drag->TweenResetView([&] { ++done; });
    // With nothing to tween the callback runs inside the call, so a caller must be ready for it
    // before the call returns.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(drag->IsResetTweening());

    // Slow enough, at 20 frames, not to fling, so the canvas is at rest when the reset starts.
    Press({270, 480}, {370, 480}, 20);
    ASSERT_GT(Position().x, 0.1f);
    Frame(5);
    EXPECT_TRUE(drag->IsResetViewButtonShow());
    drag->TweenResetView([&] { ++done; });
    EXPECT_EQ(done, 1);
    // The button goes as soon as the reset begins, while the callback waits for the end of the
    // tween.
    EXPECT_FALSE(drag->IsResetViewButtonShow());
    Frame(30);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(Position().x, 0, 1e-5f);
}

TEST_F(PaintDragCtrlTest, ATallPictureOnAPhoneStartsWholeBetweenTheBarsAndAResetBringsItBack) {
    // The strip's top at 270 px from the bottom of the 540 x 960 screen, the top bar's bottom at 810 px.
    host->sizeType = PaintSizeType::_1_2;
    host->rendererSize = {5, 10};
    // Each is x, y, width, height in pixels: the inner area ends at 270 + 540 = 810 and the outer
    // one at the screen top, 270 + 690 = 960.
    const glm::vec4 outer{0, 270, 540, 690}, inner{0, 270, 540, 540};
    drag->SetStartScale(host->rendererSize, PaintSizeType::_1_2, outer, inner);
    const auto world = [&](glm::vec2 screen) { return host->ScreenPosToWorldPos(screen); };
    const glm::vec3 low = world({inner.x, inner.y}), high = world({inner.x + inner.z, inner.y + inner.w});
    // Compares the picture's edges, centre plus or minus half its scaled size, with the inner area
    // in world units. The last check stops a picture that is merely tiny from passing.
    const auto expectWhole = [&](const char* when) {
        const float s = drag->GetScale();
        const glm::vec2 centre(Position());
        const glm::vec2 half = host->rendererSize * s * 0.5f;
        EXPECT_GE(centre.y - half.y, low.y - 1e-4f) << when << ": the bottom is under the strip";
        EXPECT_LE(centre.y + half.y, high.y + 1e-4f) << when << ": the top is under the top bar";
        EXPECT_GE(centre.x - half.x, low.x - 1e-4f) << when;
        EXPECT_LE(centre.x + half.x, high.x + 1e-4f) << when;
        EXPECT_GT(2 * half.y, 0.9f * (high.y - low.y)) << when << ": it fills the height between the bars";
    };
    expectWhole("at the start");

    // Moves the picture right and down, so the reset has to bring back both axes.
    Press({270, 480}, {370, 300}, 20);
    Frame(5);
    ASSERT_TRUE(drag->IsResetViewButtonShow());
    // The callback may be null. The reset returns to the view set by SetStartScale, not simply to
    // the origin at scale 1.
    drag->TweenResetView(nullptr);
    Frame(30);
    expectWhole("after a reset");
    EXPECT_FALSE(drag->IsResetViewButtonShow());
}

} // namespace
} // namespace pv
