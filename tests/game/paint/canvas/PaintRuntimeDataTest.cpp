/*
 * Drives a PaintRuntimeData on its own, with no controller, and checks how paints move rooms and
 * groups from the remaining to the finished lists. Pictures are built in memory by Picture, and
 * one that has rooms goes through ProcessData before Initialize. The fixture writes the two game
 * events and the clearing of the selection into one shared list of strings, so a test can compare
 * the order of things that arrive through different channels.
 */
#include "game/paint/canvas/PaintRuntimeData.h"

#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/events/GameEventManager.h"

namespace pv {
namespace {

/// Groups numbered from 1, each holding rooms with consecutive ids.
std::shared_ptr<PaintTextureData> Picture(const std::vector<int>& roomsPerGroup) {
    auto data = std::make_shared<PaintTextureData>();
    data->picNameID = "picture";
    // The ids run on across the groups: {2, 1} gives group 1 the rooms 0 and 1, and group 2 the
    // room 2.
    int id = 0;
    for (std::size_t g = 0; g < roomsPerGroup.size(); ++g) {
        auto group = std::make_shared<RoomGroup>();
        group->groupID = static_cast<int>(g) + 1;
        // The red channel steps by 10 to tell the groups apart; the cast wraps from the 27th group
        // on, where 260 is stored as 4.
        group->color = {static_cast<std::uint8_t>(g * 10), 0, 0, 255};
        group->subColor = {0, 255, 0, 255};
        for (int r = 0; r < roomsPerGroup[g]; ++r) {
            auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
            room->roomID = id++;
            room->groupID = group->groupID;
            room->color = group->color;
            group->rooms.insert(group->rooms.begin(), room); // out of order on purpose
            // This list stays ascending, so data->rooms[i] has the id i; only the group's own list
            // is reversed.
            data->rooms.push_back(room);
        }
        data->roomGroups.push_back(group);
    }
    return data;
}

class PaintRuntimeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto type : {GameEventType::Paint_PaintRoom_, GameEventType::Paitn_FinishRoomGroup_}) {
            // The handlers are kept outside the fixture and outlive a test, so leftovers are
            // dropped before new ones are added.
            GameEventManager::ClearAllHandlers(type);
            // The lambda holds the fixture by raw pointer, so TearDown has to drop it before the
            // fixture goes away.
            GameEventManager::RegistEvent(type, [this, type](const std::any& args) { Record(type, args); });
        }
        // The runtime knows the selection only through these two callbacks, which here read and
        // reset a plain member.
        runtime->getSelectedGroupID = [this] { return selected; };
        runtime->clearSelectedGroupID = [this] {
            // Logged before the reset, so that the entry names the group that was selected and not
            // -1.
            events.push_back("clear " + std::to_string(selected));
            selected = -1;
        };
    }
    void TearDown() override {
        GameEventManager::ClearAllHandlers(GameEventType::Paint_PaintRoom_);
        GameEventManager::ClearAllHandlers(GameEventType::Paitn_FinishRoomGroup_);
    }
    void Record(GameEventType type, const std::any& args) {
        if (type == GameEventType::Paint_PaintRoom_) {
            // A cast to a reference throws when the event carries another payload type, so a
            // changed payload fails the test at once.
            const auto& paint = std::any_cast<const GameEventArgs::Paint_PaintRoom&>(args);
            EXPECT_EQ(paint.runtimeData.get(), runtime.get());
            // The result is logged as its number: in the lines expected below, 0 is Success and 1
            // is WrongColor.
            events.push_back(
                fmt::format("paint {} {} {}", paint.picNameID, paint.roomID, static_cast<int>(paint.result)));
        } else {
            const auto& group = std::any_cast<const GameEventArgs::Paint_FinishRoomGroup&>(args);
            events.push_back(fmt::format("group {}", group.groupID));
        }
    }
    // The room is dereferenced unchecked, so the id must exist in the picture. With callEvent
    // false the paint event is left out, while a group that becomes complete is still announced.
    void Paint(const PaintTextureData& data, int roomID, PaintResultType result = PaintResultType::Success,
               bool callEvent = true) {
        runtime->OnPaintRoom(*data.GetRoom(roomID), result, {}, callEvent);
    }

    std::shared_ptr<PaintRuntimeData> runtime = std::make_shared<PaintRuntimeData>();
    std::vector<std::string> events;
    int selected = -1;
};

TEST_F(PaintRuntimeDataTest, ProgressIsHeldBelowOneUntilTheLastRoomAndIsZeroWithoutRooms) {
    // With no rooms at all the progress is 0 and not the result of a division by zero, yet nothing
    // is left to paint, so the picture counts as finished.
    runtime->Initialize(*Picture({}));
    EXPECT_EQ(runtime->CalculateTotalPaintProgress(), 0.0f);
    EXPECT_TRUE(runtime->IsFinishAll());

    // The same runtime is initialised a second time, so the checks below also show that Initialize
    // can follow an earlier picture.
    const auto data = Picture({600, 400});
    data->ProcessData();
    runtime->Initialize(*data);
    for (int id = 0; id < 999; ++id)
        Paint(*data, id, PaintResultType::Success, false);
    // 999 / 1000 is 0.999, which lies above the limit for an unfinished picture, so exactly 0.998
    // comes back.
    EXPECT_EQ(runtime->CalculateTotalPaintProgress(), 0.998f) << "999 of 1000 would show 99.9 %";
    EXPECT_FALSE(runtime->IsFinishAll());
    Paint(*data, 999, PaintResultType::Success, false);
    EXPECT_EQ(runtime->CalculateTotalPaintProgress(), 1.0f);
    EXPECT_TRUE(runtime->IsFinishAll());
    EXPECT_EQ(runtime->GetFinishedGroups(false).size(), 2u);
}

TEST_F(PaintRuntimeDataTest, CompletingTheSelectedGroupRaisesThePaintThenClearsTheSelectionThenRaisesTheGroup) {
    // Group 1 holds the rooms 0 and 1, group 2 holds room 2.
    const auto data = Picture({2, 1});
    data->ProcessData();
    runtime->Initialize(*data);
    EXPECT_EQ(runtime->GetRemainRooms(false).front()->roomID, 0) << "rooms ascend by id";
    selected = 1;

    // Traced through: the wrong colour on room 0 is only reported, room 1 succeeds, its repeat is
    // silent, and room 0 completes the selected group 1. Room 2 then completes group 2, which
    // clears nothing because the selection is already -1.
    Paint(*data, 0, PaintResultType::WrongColor);
    EXPECT_EQ(runtime->GetFinishedRooms(false).size(), 0u) << "only a success changes the lists";
    Paint(*data, 1);
    Paint(*data, 1);
    Paint(*data, 0);
    Paint(*data, 2, PaintResultType::Success, false);
    EXPECT_EQ(events, (std::vector<std::string>{"paint picture 0 1", "paint picture 1 0", "paint picture 0 0",
                                                "clear 1", "group 1", "group 2"}))
        << "a second success raises nothing; a replay raises only the groups it completes";

    const auto group = runtime->GetRoomGroup(1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->paintedRooms.front()->roomID, 1) << "painted rooms keep their painting order";
    EXPECT_TRUE(runtime->IsPainted(*data->GetRoom(0)));
    // The ids end at 2; an unknown one gives an empty pointer.
    EXPECT_FALSE(runtime->GetRoom(7));
}

TEST_F(PaintRuntimeDataTest, ClonedGroupsShareNoRoomsAndHighlightsAreRememberedUntilClear) {
    const auto data = Picture({2});
    data->ProcessData();
    runtime->Initialize(*data);
    // False hands out the runtime's own groups, true hands out clones, so changes to a clone's
    // rooms don't reach the picture.
    const auto live = runtime->GetRemainGroups(false);
    const auto copies = runtime->GetRemainGroups(true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], live[0]);
    EXPECT_NE(copies[0]->allRooms[0], live[0]->allRooms[0]);
    EXPECT_EQ(copies[0]->allRooms[0]->roomID, live[0]->allRooms[0]->roomID);
    EXPECT_EQ(copies[0]->subColor, live[0]->subColor);
    EXPECT_TRUE(copies[0]->HasSubColor());

    // The answer tells whether the group had been highlighted before, and the call itself
    // remembers it: false first, then true.
    EXPECT_FALSE(runtime->OnHighlightRoomGroup(1));
    EXPECT_TRUE(runtime->OnHighlightRoomGroup(1));
    runtime->Clear();
    EXPECT_FALSE(runtime->OnHighlightRoomGroup(1));
}

} // namespace
} // namespace pv
