// The controller's companions: the UI bridge, the autosave, the listener's figures and the replay on finish.
#include <filesystem>

#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/paint/control/PaintPlaybackOnFinish.h"
#include "game/paint/control/PaintUIBridge.h"
#include "game/paint/model/PaintUtil.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"

namespace pv {
namespace {

using Type = GameEventType;

TEST(PaintAutoSaverTest, ProgressSavesComeAtEachTenthUpToNinety) {
    // A progress that stands on a tenth moves on to the next one: 0.4 gives 0.5 and 0.7 gives 0.8,
    // although floats hold neither exactly. From 0.9 on the answer is -1, which means that no
    // further save is triggered by progress.
    const std::pair<float, float> cases[] = {{0, 0.1f},     {0.35f, 0.4f}, {0.4f, 0.5f}, {0.7f, 0.8f},
                                             {0.89f, 0.9f}, {0.9f, -1},    {0.95f, -1},  {0.998f, -1}};
    for (const auto [progress, next] : cases)
        EXPECT_FLOAT_EQ(PaintAutoSaver::CalcNextSaveProgress(progress), next) << progress;
}

TEST(PaintUIBridgeTest, DestroyLeavesTheSlotsAsTheyWere) {
    // The slots are static and shared by the whole program, so the test only means something when
    // they start out empty.
    ASSERT_TRUE(UIBridge::onClickColorBlock.Empty());
    {
        PaintUIBridge bridge;
        // The test looks at the subscriptions and raises no slot, so a null controller will do.
        bridge.Init(nullptr);
        EXPECT_FALSE(UIBridge::onClickColorBlock.Empty());
        EXPECT_FALSE(UIBridge::onPaintAreaRectangleChanged.Empty());
        EXPECT_TRUE(UIBridge::onClickHelpGame.Empty()) << "the hints subscribe to that one";
        bridge.Destroy();
    }
    EXPECT_TRUE(UIBridge::onClickColorBlock.Empty());
    EXPECT_TRUE(UIBridge::onClickResetEvent.Empty());
    EXPECT_TRUE(UIBridge::onUseBucket.Empty());
    EXPECT_TRUE(UIBridge::onPaintViewAfterShow.Empty());
    EXPECT_TRUE(UIBridge::onBeforePaintViewExit.Empty());
    EXPECT_TRUE(UIBridge::onBeforePaintFinishViewExit.Empty());
    EXPECT_TRUE(UIBridge::onPaintHighlightTextureSelect.Empty());
    EXPECT_TRUE(UIBridge::onPaintAreaRectangleChanged.Empty());
}

// Adds nothing to the shared fixture but a suite name of its own.
class PaintCompanionsThreaded : public test::PaintControlTest {};

TEST_F(PaintCompanionsThreaded, ColourSelectionsCarryThePreviousOneAndNeedAPaintablePicture) {
    // With no picture open the click is dropped without an event.
    Select(1);
    EXPECT_TRUE(log.entries.empty()) << "nothing is open";
    // An ASSERT inside Open only returns from Open; this wrapper is what ends the test when the
    // picture fails to open.
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Select(1);
    auto selected = log.LastArgs<GameEventArgs::Paint_SelectedRoomGroup>(Type::Paint_SelectedRoomGroup_);
    EXPECT_EQ(selected.oldGroupID, -1);
    EXPECT_TRUE(selected.isNewGroup);
    EXPECT_TRUE(selected.runtimeData);
    // A repeated click on the same colour still raises the event, now with old and new group alike
    // and isNewGroup false.
    Select(1, true);
    selected = log.LastArgs<GameEventArgs::Paint_SelectedRoomGroup>(Type::Paint_SelectedRoomGroup_);
    EXPECT_EQ(selected.oldGroupID, 1);
    EXPECT_FALSE(selected.isNewGroup);
    EXPECT_EQ(controller->GetCurrentSelectedGroupID(), 1);

    // The exit reason decides what happens: PaintFinish leaves the picture on show, ClickNext
    // hides its root. The state reads Ready after both, so it doesn't tell whether the picture can
    // be seen.
    UIBridge::Raise(UIBridge::onBeforePaintViewExit,
                    PaintViewExitArgs{.exitReason = PaintViewExitArgs::ExitReason::PaintFinish});
    EXPECT_EQ(controller->CurrentState(), PaintController::State::Ready);
    EXPECT_TRUE(controller->root->activeSelf());
    UIBridge::Raise(UIBridge::onBeforePaintViewExit,
                    PaintViewExitArgs{.exitReason = PaintViewExitArgs::ExitReason::ClickNext});
    EXPECT_FALSE(controller->root->activeSelf());
    EXPECT_EQ(controller->CurrentState(), PaintController::State::Ready);
}

TEST_F(PaintCompanionsThreaded, ABucketForAColourOtherThanTheSelectedOnePaintsNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    std::vector<bool> results;
    const auto use = [&](int group) {
        // The answer arrives inside Raise, as the results are compared below without a frame in
        // between.
        UIBridge::Raise(UIBridge::onUseBucket,
                        UseBucketArgs{.groupId = group, .onUseResult = [&](bool ok) { results.push_back(ok); }});
    };
    // Three uses in turn: no colour selected gives false, bucket 1 with colour 2 selected gives
    // false, bucket 2 with colour 2 gives true.
    use(1);
    Select(2);
    use(1);
    use(2);
    EXPECT_EQ(results, (std::vector{false, false, true}));
    // The room is filled when the bucket's trail reaches it.
    ASSERT_TRUE(FramesUntil([&] { return log.Count(Type::Paint_PaintRoom_) > 0; }, 600));
    // The extra frames give a second, unwanted paint time to show up before the count is checked.
    Frame(60);
    EXPECT_EQ(log.Count(Type::Paint_PaintRoom_), 1) << "the blue group has one room";
}

TEST_F(PaintCompanionsThreaded, TheAutosaveWritesTheStepsBeforeThePaintThatTriggeredIt) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    // The picture has three rooms to paint, so one of them brings the progress to about 0.33. The
    // save runs before the new step is recorded, which is why the file exists but holds no steps.
    PaintRooms({0});
    auto saved = FileHelper::LoadPicSaveData("quarters");
    ASSERT_TRUE(saved) << "a third of the picture crosses the first tenth";
    EXPECT_TRUE(saved->record.steps.empty());
    // After 0.33 the next threshold is 0.4, and two rooms of three give about 0.67. The file now
    // holds the step of room 0 and still lacks that of room 1.
    PaintRooms({1});
    saved = FileHelper::LoadPicSaveData("quarters");
    ASSERT_EQ(saved->record.steps.size(), 1u);
    EXPECT_EQ(saved->record.steps[0].roomID, 0);
    EXPECT_EQ(log.Count(Type::Paint_SavePaintedData_), 0) << "the step file alone";
}

TEST_F(PaintCompanionsThreaded, TheAutosaveAlsoSavesTenSecondsAfterTheLast) {
    const auto package = ImageDataParser::ToImageData(test::ReadPicture("daisy.npic"));
    ASSERT_NO_FATAL_FAILURE(Open(package, "daisy"));
    Frame();
    const std::string path = GamePathDefine::GetPicSaveDataPath("daisy");
    const auto data = controller->GetCurrentPaintTextureData();
    // Paints the first room of the colour group at this index. One such room must stay below a
    // tenth of the picture, or the first paint would save by progress and hide what the clock
    // does.
    const auto paint = [&](std::size_t at) { PaintRooms({data->roomGroups[at]->rooms[0]->roomID}); };
    // Frames of whole binary fractions of a second, so that the clock sums exactly.
    Frame(1, 10 - 1.0f / 8);
    paint(0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "just under 10 s after opening";
    // The two frames are 9.875 s and 0.125 s, which add up to 10 without rounding.
    Frame(1, 1.0f / 8);
    paint(1);
    EXPECT_TRUE(std::filesystem::exists(path)) << "10 s after opening";
}

TEST_F(PaintCompanionsThreaded, PaintingTimeRunsOnlyFromTheFirstPaintAndTheVisitIsReportedInWholeSeconds) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    // Ten seconds of looking at the open picture must not count.
    Frame(10, 1);
    EXPECT_EQ(listener->GetCurrentPicTotalPaintTime(), 0) << "no paint yet";
    PaintRooms({0});
    Frame(4, 0.5f);
    EXPECT_FLOAT_EQ(listener->GetCurrentPicTotalPaintTime(), 2);
    // One frame of just the length that brings the painting time to 59.9 s, so that the report
    // below tells cutting off (59) from rounding (60).
    Frame(1, 59.9f - listener->GetDurationFromPaintStart());
    GameEventManager::DispatchEvent(Type::Paint_Exit_, GameEventArgs::Paint_Exit{});
    EXPECT_EQ(listener->LastVisitSeconds(), 0) << "an exit without progress reports nothing";
    // Read before leaving, to be compared with the total that the save event carries.
    const float total = listener->GetCurrentPicTotalPaintTime();
    Exit();
    EXPECT_EQ(listener->LastVisitSeconds(), 59);
    EXPECT_FLOAT_EQ(log.LastArgs<GameEventArgs::Paint_SavePaintedData>(Type::Paint_SavePaintedData_).totalPaintTime,
                    total);
}

TEST_F(PaintCompanionsThreaded, PaintingTimeGoesOnFromThePlayersRecordOfThePicture) {
    auto& data = DataManager::Instance();
    data.AddData(std::make_unique<PlayerDataProxy>());
    // Loading, decoding and parsing are three routines that must run in this order, each to its
    // end before the next starts. The parentheses around data.*pass are needed because a call
    // binds tighter than the member pointer.
    for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData}) {
        const auto routine = engine::Routines::Start((data.*pass)());
        ASSERT_TRUE(FramesUntil([&] { return !routine.IsRunning(); }, 100));
    }
    auto* player = data.GetData<PlayerDataProxy>();
    ASSERT_TRUE(player);
    auto record = std::make_shared<MyPictureInfo>();
    record->picNameID = "quarters";
    record->totalPaintTime = 30;
    // The record is added before the picture opens, so that the listener finds the 30 s to go on
    // from.
    static_cast<PlayerSaveData*>(player->GetSaveData())->AddPic(record);

    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    EXPECT_FLOAT_EQ(listener->GetCurrentPicTotalPaintTime(), 30);
    PaintRooms({1});
    // Four frames of half a second add 2 s to the 30 s on record.
    Frame(4, 0.5f);
    EXPECT_FLOAT_EQ(listener->GetCurrentPicTotalPaintTime(), 32);
}

TEST_F(PaintCompanionsThreaded, TheFinishReplayPaintsOneStepAFrameAndStopsWhenThePictureIsLeft) {
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    Frame();
    // These are all the rooms there are to paint, so the picture finishes and its record holds
    // three steps, in this order.
    PaintRooms({0, 1, 3});
    ASSERT_TRUE(FramesUntil([&] { return controller->CurrentState() == PaintController::State::Finished; }, 200));
    int finished = 0;
    controller->playbackOnFinish().StartPlayback([&] { ++finished; });
    // One step a frame leaves the third step open after two frames, so the callback must not have
    // run yet.
    Frame(2);
    EXPECT_EQ(finished, 0);
    Frame(2);
    EXPECT_EQ(finished, 1) << "three steps, three frames";
    // More frames after the end must not run the callback again.
    Frame(5);
    EXPECT_EQ(finished, 1);

    // The same record can be replayed more than once; this run is broken off after its first
    // frame.
    controller->playbackOnFinish().StartPlayback([&] { ++finished; });
    Frame();
    Exit();
    Frame(5);
    EXPECT_EQ(finished, 1) << "leaving stops it without its callback";
    controller->playbackOnFinish().StartPlayback([&] { ++finished; });
    EXPECT_FALSE(controller->playbackOnFinish().IsPlaying()) << "nothing recorded";
}

TEST_F(PaintCompanionsThreaded, TheGuideRoomIsTheLargestOnScreenAndRoomsAreFoundInTheWorld) {
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(1), -1) << "nothing is open";
    EXPECT_EQ(PaintUtil::GetRoomWorldPos(0), glm::vec3(0));
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    // Group 2 has a single room, room 1. Painting it below finishes the colour, which the last
    // check of this test relies on.
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(2), 1);
    PaintRooms({1});
    const auto data = controller->GetCurrentPaintTextureData();
    // centerGrid is one flat index into the grid; it is split into column and row for the
    // controller's conversions.
    const auto grid = [&](int roomID) {
        const auto room = data->GetRoom(roomID);
        return glm::ivec2(data->gridData->GetGX(room->centerGrid), data->gridData->GetGY(room->centerGrid));
    };
    const glm::vec3 world0 = PaintUtil::GetRoomWorldPos(0), world3 = PaintUtil::GetRoomWorldPos(3);
    EXPECT_EQ(world3, controller->GridPosToWorldPos(grid(3).x, grid(3).y));
    EXPECT_EQ(PaintUtil::GetRoomWorldPos(data->GetRoom(3).get()), world3);
    const glm::vec2 screen3 = PaintUtil::GetRoomScreenPos(3);
    EXPECT_NEAR(screen3.x, ScreenAt(grid(3).x, grid(3).y).x, 0.01f);
    EXPECT_NEAR(screen3.y, ScreenAt(grid(3).x, grid(3).y).y, 0.01f);
    // Unknown ids give zero vectors and no failure.
    EXPECT_EQ(PaintUtil::GetRoomWorldPos(42), glm::vec3(0));
    EXPECT_EQ(PaintUtil::GetRoomScreenPos(42), glm::vec2(0));

    // Red has two rooms of one size: the first wins while both are seen, the one on screen when only one is, and the
    // first again when neither is.
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(1), 0);
    const float apart = glm::length(world3 - world0);
    // The view shrinks to a fraction of the distance between the two red rooms, so that centring
    // it on room 3 leaves room 0 outside.
    camera->orthographicSize = apart / 8;
    camera->transform().SetPosition({world3.x, world3.y, camera->transform().position().z});
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(1), 3);
    // Ten room distances to the side, so neither red room is in view.
    camera->transform().SetPosition({world3.x + 10 * apart, world3.y, camera->transform().position().z});
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(1), 0);
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(7), -1) << "no such colour";
    EXPECT_EQ(PaintUtil::FindPaintGuideRoom(2), -1) << "a finished colour";
}

TEST_F(PaintCompanionsThreaded, FocusingOnARoomWaitsForTheViewAndReportsWhereTheNumberIs) {
    std::vector<std::pair<bool, glm::vec2>> answers;
    // The callback may run many frames after the call, so the answers are gathered in a list that
    // outlives both requests.
    const auto record = [&](bool success, glm::vec2 at) { answers.emplace_back(success, at); };
    PaintUtil::FocusRoom(3, record);
    Frame(10);
    EXPECT_TRUE(answers.empty()) << "no picture yet: it waits";
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    ASSERT_TRUE(FramesUntil([&] { return !answers.empty(); }, 600));
    EXPECT_TRUE(answers[0].first);
    // The reported point must be where the room stands once the answer has come, within half a
    // pixel, and not where it stood before the view moved.
    const glm::vec2 now = PaintUtil::GetRoomScreenPos(3);
    EXPECT_NEAR(answers[0].second.x, now.x, 0.5f);
    EXPECT_NEAR(answers[0].second.y, now.y, 0.5f);

    // A room that doesn't exist is answered as well, with false and a zero point, so a caller
    // isn't left waiting.
    PaintUtil::FocusRoom(42, record);
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 2; }, 600));
    EXPECT_FALSE(answers[1].first);
    EXPECT_EQ(answers[1].second, glm::vec2(0));
}

} // namespace
} // namespace pv
