/*
 * Checks how PaintHint picks the room to point out and how long a hint stands. The fixture puts a
 * camera, the component and a fake view host into a scene, and Picture then gives the host a
 * made-up set of rooms, which each test does before it asks for a hint. Some tests call
 * FindHintRoom directly and move the canvas between calls. Others send a click through
 * OnClickHelpGame and follow it through the host's focus, the events and the hint state.
 */
#include "game/paint/effects/PaintHint.h"

#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/paint/view/FakePaintViewHost.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

/// A 100 x 100 picture on a 10 x 10 quad, seen by a camera that shows x and y from -5 to 5 (the picture exactly).
class PaintHintTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Camera::SetScreenSize({500, 500});
        engine::Object* cameraObject = engine::Object::Create("Main Camera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        cameraObject->transform().SetPosition({0, 0, -10});
        canvas = engine::Object::Create("PaintController");
        host = std::make_unique<test::FakePaintViewHost>(canvas);
        hint = canvas->AddComponent<PaintHint>();
        // The component only borrows the host; the fixture owns it.
        hint->host = host.get();
    }
    /// Group 1 with rooms of these pixel counts, their number pixels at these grid positions.
    void Picture(const std::vector<std::tuple<int, int, int>>& rooms) {
        auto data = std::make_shared<PaintTextureData>();
        data->width = data->height = 100;
        auto group = std::make_shared<RoomGroup>();
        group->groupID = 1;
        group->color = {10, 20, 30, 255};
        int id = 0;
        for (const auto& [count, x, y] : rooms) {
            auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
            room->roomID = id++;
            room->groupID = 1;
            room->isValid = true;
            room->color = group->color;
            // Only the number of pixels matters here, so every pixel index is simply 0.
            room->_grids->assign(static_cast<std::size_t>(count), 0);
            // Row-major index in a picture 100 wide: (90, 50) becomes 90 + 50 * 100 = 5090.
            room->centerGrid = x + y * 100;
            data->rooms.push_back(room);
            group->Add(room);
        }
        data->roomGroups.push_back(group);
        // A failed ASSERT leaves this helper but not the calling test, which would go on with a
        // host that was not given this picture.
        ASSERT_TRUE(data->ProcessData());
        host->texture = data;
        host->runtime = std::make_shared<PaintRuntimeData>();
        host->runtime->Initialize(*data);
    }

    engine::Object* canvas = nullptr;
    std::unique_ptr<test::FakePaintViewHost> host;
    PaintHint* hint = nullptr;
};

TEST_F(PaintHintTest, TheSmallestOnScreenRoomWinsAndTheLowerIdOnATie) {
    // Room 0 loses on size; rooms 1 and 2 tie at 12 pixels, so the lower id decides.
    Picture({{40, 10, 10}, {12, 20, 20}, {12, 30, 30}});
    ASSERT_TRUE(hint->FindHintRoom(1));
    EXPECT_EQ(hint->FindHintRoom(1)->roomID, 1);
}

TEST_F(PaintHintTest, AnOnScreenRoomBeatsSmallerRoomsOffScreen) {
    Picture({{500, 90, 50}, {10, 10, 50}, {5, 20, 50}});
    // At twice the size and moved left, only the number of room 0 (x = 3.6) is on screen.
    canvas->transform().SetLocalScale({2, 2, 1});
    // Ten pixels make one unit, so room 0 lands at 4.05 * 2 - 4.5 = 3.6, while rooms 1 and 2 land
    // at -12.4 and -10.4, left of the view's edge at -5.
    canvas->transform().SetPosition({-4.5f, 0, 0});
    EXPECT_EQ(hint->FindHintRoom(1)->roomID, 0);
    // The rooms now lie at x = 28.1, 12.1 and 14.1, all past the right edge at 5.
    canvas->transform().SetPosition({20, 0, 0});
    EXPECT_EQ(hint->FindHintRoom(1)->roomID, 2) << "nothing on screen: the smallest of all";
}

TEST_F(PaintHintTest, NoHintForAFinishedAbsentOrUnfocusableGroup) {
    Picture({{40, 10, 10}});
    EXPECT_FALSE(hint->FindHintRoom(2));
    EXPECT_FALSE(hint->FindHintRoom(-1));
    host->ready = false;
    EXPECT_FALSE(hint->FindHintRoom(1));
    host->ready = true;
    // A refused focus leaves no trace: the callback is not run, not even with false, and the hint
    // is not counted.
    host->canFocus = false;
    int calls = 0;
    hint->OnClickHelpGame(1, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hint->GetCanHintState(), PaintHintAvailableState::CannotHint);
    EXPECT_EQ(hint->GetCurrentPicTotalUseHintCount(), 0);
}

TEST_F(PaintHintTest, AHintStandsUntilThePlayerMovesTheViewAndCountsPerPicture) {
    Picture({{40, 10, 10}, {12, 20, 20}});
    int hinted = -1;
    // Kept in a variable because RemoveEvent takes the same handler at the end. It writes to a
    // local by reference, so it must not stay registered after the test.
    EventHandler onHint = EventHandler::Bind(
        nullptr, [&](const std::any& payload) { hinted = std::any_cast<GameEventArgs::Paint_Hint>(payload).roomID; });
    GameEventManager::RegistEvent(GameEventType::Paint_Hint_, onHint);
    bool finished = false;
    hint->OnClickHelpGame(1, [&](bool success) { finished = success; });
    EXPECT_EQ(hinted, 1);
    EXPECT_EQ(host->focused, std::vector<int>{1});
    EXPECT_EQ(hint->GetCanHintState(), PaintHintAvailableState::AlreadyHint);
    EXPECT_EQ(hint->GetCurrentPicTotalUseHintCount(), 1);
    // The fake host holds the focus callback until the test runs it. State and count above were
    // already set by the click; only the click's own callback waits for the focus to end.
    host->pendingFocus(true);
    EXPECT_TRUE(finished);

    // The flag separates the two moves: true leaves the hint standing, false below ends it and
    // allows the next one.
    GameEventManager::DispatchEvent(GameEventType::Paint_DragCtrlChanged_, GameEventArgs::Paint_DragCtrlChanged{true});
    EXPECT_EQ(hint->GetCanHintState(), PaintHintAvailableState::AlreadyHint) << "the hint's own focus";
    GameEventManager::DispatchEvent(GameEventType::Paint_DragCtrlChanged_, GameEventArgs::Paint_DragCtrlChanged{false});
    EXPECT_EQ(hint->GetCanHintState(), PaintHintAvailableState::CanHint);

    // Reopened, the count goes on from the player's record of the picture.
    auto& data = DataManager::Instance();
    data.AddData(std::make_unique<PlayerDataProxy>());
    // The passes depend on their order, so each routine is stepped to its end before the next one
    // starts.
    for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData}) {
        const auto routine = engine::Routines::Start((data.*pass)());
        test::StepUntil([&] { return !routine.IsRunning(); }, [] { Step(); }, 100);
    }
    auto record = std::make_shared<MyPictureInfo>();
    record->picNameID = "daisy";
    record->totalUsedHintCount = 4;
    static_cast<PlayerSaveData*>(data.GetData<PlayerDataProxy>()->GetSaveData())->AddPic(record);
    GameEventArgs::Paint_InitFinish reopened;
    reopened.picNameID = "daisy";
    // The event's picNameID leads to the saved record, so the record has to be added first. Its 4
    // replaces the 1 counted so far; the two are not added up.
    GameEventManager::DispatchEvent(GameEventType::Paint_InitFinish_, reopened);
    EXPECT_EQ(hint->GetCurrentPicTotalUseHintCount(), 4);
    GameEventManager::RemoveEvent(GameEventType::Paint_Hint_, onHint);
}

} // namespace
} // namespace pv
