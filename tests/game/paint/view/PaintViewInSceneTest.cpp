/*
 * Plays touches and hint requests into a small opened picture and checks that painting, fill
 * animation, number labels, dragging and the hint effect act together. SetUp opens the picture and
 * runs a frame before the scene's parts are looked up. A test then queues finger changes or raises
 * a bridge event, steps frames, and reads the outcome from the parts themselves or from the event
 * log. The input is static state shared between tests, so it is reset on both sides of each one.
 */
#include <gtest/gtest.h>

#include "engine/host/Input.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/paint/control/UIBridge.h"
#include "game/paint/effects/NumberHintEffect.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "game/paint/view/NumberController.h"
#include "game/paint/view/PaintDragCtrl.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"

namespace pv {
namespace {

/// The paint scene with a small picture open, played with real touches.
class PaintViewInSceneThreaded : public test::PaintControlTest {
protected:
    // The fatal assertion at the end keeps a test body from running on a null part, which is why
    // the tests use these pointers unchecked.
    void SetUp() override {
        PaintControlTest::SetUp();
        engine::Input::Reset();
        Open(test::QuartersPackage(), "quarters");
        Frame();
        drag = controller->dragCtrl();
        anim = controller->roomAnimation();
        numbers = NumberController::InstanceNotAutoCreate();
        ASSERT_TRUE(drag && anim && numbers);
    }
    void TearDown() override {
        engine::Input::Reset();
        PaintControlTest::TearDown();
    }
    // Steps the input first and the scene second, so changes queued before the call are there for
    // the first pass. Further passes run without new changes unless the caller queues some.
    void Touch(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            Frame();
        }
    }
    // Down and Up go into separate frames at the same point, so the finger is seen to land and to
    // lift without having moved.
    void FingerTap(glm::vec2 at) {
        engine::Input::Queue(0, engine::TouchChange::Down, at);
        Touch();
        engine::Input::Queue(0, engine::TouchChange::Up, at);
        Touch();
    }
    // The centre is kept as one grid index, which the grid data splits into column and row before
    // it is mapped to the screen. The id must exist in the open picture, as the room is used
    // unchecked.
    glm::vec2 RoomCentre(int roomID) const {
        const auto data = controller->GetCurrentPaintTextureData();
        const auto room = data->GetRoom(roomID);
        return ScreenAt(data->gridData->GetGX(room->centerGrid), data->gridData->GetGY(room->centerGrid));
    }

    PaintDragCtrl* drag = nullptr;
    PaintRoomAnimation* anim = nullptr;
    NumberController* numbers = nullptr;
};

TEST_F(PaintViewInSceneThreaded, AFingerTapFillsTheRoomFromTheTapAndTakesItsNumber) {
    EXPECT_EQ(numbers->Items().size(), 3u) << "one label per paintable room";
    Select(1);
    FingerTap(RoomCentre(0));
    const auto& painted = log.LastArgs<GameEventArgs::Paint_PaintRoom>(GameEventType::Paint_PaintRoom_);
    EXPECT_EQ(painted.result, PaintResultType::Success);
    EXPECT_EQ(painted.roomID, 0);
    // The label goes with the paint itself, while the fill animation is still running.
    EXPECT_FALSE(numbers->FindItem(0));
    EXPECT_FALSE(anim->IsAllFinish()) << "the room fills from the tap";
    EXPECT_EQ(anim->RunningRenderers().front()->maskChannel, ColorChannel::G);
    // The free channels are counted after the wait, because a running fill holds one of them, here
    // G.
    ASSERT_TRUE(FramesUntil([&] { return anim->IsAllFinish(); }, 60));
    EXPECT_EQ(anim->FreeChannelCount(), 3u);
}

TEST_F(PaintViewInSceneThreaded, TheLastRoomFinishesOnlyAfterItsFillHasLanded) {
    PaintRooms({0, 1});
    // Waiting here leaves room 3 as the only fill that can be running in the checks below.
    ASSERT_TRUE(FramesUntil([&] { return anim->IsAllFinish(); }, 60));
    PaintRooms({3});
    ASSERT_TRUE(log.Last(GameEventType::Paint_PreFinishAllPaint_));
    EXPECT_FALSE(anim->IsAllFinish());
    bool savedWhileFilling = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // The log keeps the save event, so a save that came in an earlier frame is still
            // caught here as long as the fill is running.
            if (log.Last(GameEventType::Paint_SavePaintedData_) && !anim->IsAllFinish()) savedWhileFilling = true;
            return log.Last(GameEventType::Paint_FinishAllPaint_) != nullptr;
        },
        200));
    EXPECT_FALSE(savedWhileFilling);
}

TEST_F(PaintViewInSceneThreaded, AHintFocusesTheSmallestRoomAndMarksItsLabel) {
    Select(1);
    UIBridge::Raise(UIBridge::onClickHelpGame, ClickHelpGameArgs{.groupId = 1});
    EXPECT_TRUE(drag->IsFocusTweening());
    EXPECT_EQ(controller->GetCanHintState(), 0) << "no second hint while the view moves";
    // Within 30 frames the focus move must have ended; only then are the scale, the effect and the
    // hint count read.
    Frame(30);
    EXPECT_FALSE(drag->IsFocusTweening());
    EXPECT_GT(drag->GetScale(), 1.5f) << "a small room is brought close";
    auto* effect = engine::Object::FindObjectOfType<NumberHintEffect>();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(controller->GetCurrentPicTotalUseHintCount(), 1);
    EXPECT_EQ(controller->GetCanHintState(), 2);

    // The reset button brings the start view back.
    UIBridge::Raise(UIBridge::onClickResetEvent, ClickResetEventArgs{});
    Frame(30);
    EXPECT_NEAR(drag->GetScale(), 1, 1e-4f);
}

TEST_F(PaintViewInSceneThreaded, APinchZoomsTheCanvasAndTheNumbersFollowIt) {
    // A bar along the bottom of the screen, as the colour strip is, with the mouse left resting on it.
    engine::Object* ui = engine::Object::CreateWith<engine::ui::RectTransform>("Canvas");
    ui->AddComponent<engine::ui::Canvas>();
    ui->AddComponent<engine::ui::GraphicRaycaster>();
    engine::Object* bar = engine::Object::CreateWith<engine::ui::RectTransform>("Strip", &ui->transform());
    auto& rect = static_cast<engine::ui::RectTransform&>(bar->transform());
    rect.SetSizeDelta({540, 100});
    rect.SetAnchoredPosition({0, -430});
    bar->AddComponent<engine::ui::Image>();
    engine::Input::SetPointer({20, 20});
    // Spreads two fingers vertically in 20 steps, the first going down 2 a step and the second up
    // 10. Starting at y 430 and 530, the gap of 100 grows to 340. The first finger of the strip
    // case goes from y 60 to 20.
    const auto pinch = [&](glm::vec2 first, glm::vec2 second) {
        engine::Input::Queue(0, engine::TouchChange::Down, first);
        engine::Input::Queue(1, engine::TouchChange::Down, second);
        Touch();
        for (int i = 1; i <= 20; ++i) {
            engine::Input::Queue(0, engine::TouchChange::Move, first - glm::vec2(0, i * 2.0f));
            engine::Input::Queue(1, engine::TouchChange::Move, second + glm::vec2(0, i * 10.0f));
            Touch();
        }
        // The fingers lift where the last move left them: 20 steps of 2 make 40, and 20 steps of
        // 10 make 200.
        engine::Input::Queue(0, engine::TouchChange::Up, first - glm::vec2(0, 40));
        engine::Input::Queue(1, engine::TouchChange::Up, second + glm::vec2(0, 200));
        Touch(2);
    };
    // Shows that the strip really takes hits; otherwise the unchanged scale below would prove
    // nothing. The mouse stays there during the second pinch too, which must zoom all the same.
    ASSERT_TRUE(engine::ui::EventSystem::ObjectUnder({20, 20}));
    pinch({270, 60}, {270, 430});
    EXPECT_NEAR(drag->GetScale(), 1, 1e-4f) << "a finger on the strip does not pinch";
    pinch({270, 430}, {270, 530});
    EXPECT_GT(drag->GetScale(), 1.05f);
    engine::Mesh drawn;
    numbers->BuildMesh(drawn); // what the camera asks for as it draws
    // The matrix is a global that is looked up after the labels' mesh is built. It must equal the
    // canvas matrix exactly, with the zoom in it.
    const auto* move =
        std::get_if<glm::mat4>(engine::Material::FindGlobal(engine::PropertyId("_AreaNumberMoveMatrix")));
    ASSERT_TRUE(move);
    EXPECT_EQ(*move, controller->transform().localToWorldMatrix());
}

} // namespace
} // namespace pv
