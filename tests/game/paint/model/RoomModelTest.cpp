/*
 * Checks the data model behind a picture: how rooms list and count their pixels, how they look
 * themselves up in the current grid, and how bounds, groups, mask colours and room distances are
 * computed. Pixel positions are row-major indexes, so many results depend on the grid's width.
 * That grid is shared static state, which MakeCurrent sets for a test and TearDown clears again.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Singletons.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/model/PaintUtil.h"
#include "game/paint/model/Room.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

class RoomModelTest : public ::testing::Test {
protected:
    void TearDown() override { GridCoreData::ClearCurrent(); }

    /// A 4 x 3 grid whose pixel ids are given, row 0 first.
    static std::shared_ptr<GridCoreData> MakeCurrent(std::vector<std::uint16_t> ids) {
        auto grid = std::make_shared<GridCoreData>();
        grid->width = 4;
        grid->height = 3;
        grid->length = 12;
        grid->roomIDs.Assign(ids);
        grid->lineFactors.assign(12, 0);
        GridCoreData::SetCurrent(grid);
        return grid;
    }
};

TEST_F(RoomModelTest, CompressedRoomVisitsItsRunsThenItsOutlineAndCountsAddCalls) {
    Room room(RoomGridStructureType::CompressedList);
    // Announces the two runs that follow; each is a first index and a length, so (10, 3) stands
    // for 10, 11 and 12.
    room.InitIndexAndSizeList(2);
    room.AddIndexAndSize(10, 3);
    room.AddIndexAndSize(20, 1);
    // The same index twice, to show that outline entries are visited as given, without removing
    // duplicates.
    room.SetOutline({30, 30});
    room.Add(10);
    room.Add(11);
    std::vector<int> all;
    room.ForEachGrid([&](int index) { all.push_back(index); });
    EXPECT_EQ(all, (std::vector<int>{10, 11, 12, 20, 30, 30}));
    std::vector<int> inside;
    // false leaves out the outline and keeps the runs.
    room.ForEachGrid(false, [&](int index) { inside.push_back(index); });
    EXPECT_EQ(inside, (std::vector<int>{10, 11, 12, 20}));
    EXPECT_EQ(room.GridCount(), 2) << "the count of Add calls, not of run pixels";

    Room list(RoomGridStructureType::NormalList);
    list.Add(7);
    list.Add(3);
    // A run means nothing to a plain list: it is neither visited nor counted.
    list.AddIndexAndSize(1, 5);
    std::vector<int> listed;
    list.ForEachGrid([&](int index) { listed.push_back(index); });
    EXPECT_EQ(listed, (std::vector<int>{7, 3}));
    EXPECT_EQ(list.GridCount(), 2);
}

TEST_F(RoomModelTest, ContainsReadsTheCurrentGridAndIsFalseOutsideItOrWithoutIt) {
    Room room(RoomGridStructureType::CompressedList);
    room.roomID = 2;
    EXPECT_FALSE(room.Contains(0, 0)) << "no current grid data";
    EXPECT_FALSE(room.Contains(0));
    // Rows of four: room 2 holds (0, 0), (1, 0), (3, 0), (0, 2) and (3, 2). The last of these is
    // index 3 + 2 * 4 = 11.
    MakeCurrent({2, 2, 0xFFFF, 2, 1, 1, 1, 1, 2, 0, 0, 2});
    test::LogCapture log;
    struct Case {
        int gx, gy;
        bool inside;
    };
    for (const auto& c : {Case{0, 0, true}, Case{2, 0, false}, Case{3, 2, true}, Case{4, 0, false}, Case{-1, 0, false},
                          Case{0, 3, false}, Case{0, 1, false}}) {
        EXPECT_EQ(room.Contains(c.gx, c.gy), c.inside) << c.gx << "," << c.gy;
    }
    // The overload with one argument takes the index itself; 12 is the first one past the grid.
    EXPECT_TRUE(room.Contains(11));
    EXPECT_FALSE(room.Contains(12));
    EXPECT_FALSE(room.Contains(-1));
    EXPECT_TRUE(log.errors.empty());

    // The grid still says 4 x 3 but has only five ids. Index 11 is inside the picture yet past the
    // array, which is logged, while a position outside the picture is answered quietly.
    GridCoreData::Current()->roomIDs.Assign(std::vector<std::uint16_t>{2, 2, 0xFFFF, 2, 1});
    EXPECT_FALSE(room.Contains(3, 2));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Room.Contains(3,2) fail,gridIndex=11, roomIDs.Length=5");
}

TEST_F(RoomModelTest, ClearCurrentFreesTheArraysAndLineLayerWalksLinePixels) {
    auto grid = MakeCurrent(std::vector<std::uint16_t>(12, 0xFFFF));
    grid->lineFactors = {255, 254, 0, 128, 127, 255, 0, 0, 0, 0, 0, 200};
    std::vector<int> lines;
    // Threshold 0 is a special case that accepts only 255; pixel 1 with 254 is left out.
    LineLayer(0).ForEachGrid([&](int index) { lines.push_back(index); });
    EXPECT_EQ(lines, (std::vector<int>{0, 5})) << "threshold 0: only full lines";
    lines.clear();
    // Other thresholds accept factors strictly above them: 128 at index 3 is in, 127 at index 4 is
    // not.
    LineLayer(127).ForEachGrid([&](int index) { lines.push_back(index); });
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 3, 5, 11}));

    GridCoreData::ClearCurrent();
    EXPECT_FALSE(GridCoreData::Current());
    // The arrays are emptied in the object itself, so whoever still holds the pointer, as this
    // test does, finds them gone too.
    EXPECT_EQ(grid->roomIDs.Bytes(), 0u);
    EXPECT_EQ(grid->lineFactors.capacity(), 0u);

    MakeCurrent(std::vector<std::uint16_t>(12, 0xFFFF));
    engine::Singletons::Shutdown();
    EXPECT_FALSE(GridCoreData::Current()) << "a game booted afresh has no picture";
}

TEST_F(RoomModelTest, BoundsGroupsAndMaskCellsCompute) {
    // Index 5 on a width of 4 is (1, 1), and the bounds start as that single pixel.
    const RoomBounds bounds(5, 4);
    EXPECT_EQ(std::tuple(bounds.left, bounds.right, bounds.down, bounds.up), std::tuple(1, 1, 1, 1));
    EXPECT_EQ(bounds.width(), 0);
    RoomBounds grown = bounds;
    grown.EncapsulateXY(3, 0);
    // Index 8 is (0, 2), which moves the left edge to 0 and the upper one to 2.
    grown.Encapsulate(8, 4);
    EXPECT_EQ(std::tuple(grown.left, grown.right, grown.down, grown.up), std::tuple(0, 3, 0, 2));
    // width() is right - left, so columns 0 to 3 give 3, not 4. The centre is cut to whole
    // numbers: 3 / 2 = 1.
    EXPECT_EQ(std::tuple(grown.centerX(), grown.centerY(), grown.width(), grown.height()), std::tuple(1, 1, 3, 2));

    RoomGroup group;
    // An empty group must not divide by its room count of 0.
    EXPECT_EQ(group.CalcAverageGridCount(), 0);
    for (int count : {3, 4}) {
        auto room = std::make_shared<Room>(RoomGridStructureType::NormalList);
        for (int i = 0; i < count; ++i)
            room->Add(i);
        group.Add(room);
    }
    group.groupID = 6;
    // Stamps the group's id on its rooms, which were added before the id was set.
    group.UpdateRoomsData();
    EXPECT_EQ(group.rooms[1]->groupID, 6);
    EXPECT_EQ(group.CalcTotalGridCount(), 7);
    // Whole-number division: 7 / 2 = 3.
    EXPECT_EQ(group.CalcAverageGridCount(), 3);
    EXPECT_FALSE(group.HasSubColor());

    struct Case {
        Color32 color;
        std::uint8_t r4g4, b4a4;
    };
    // A channel is divided by 17 and cut, not shifted by four bits: 254 / 17 gives 14 (0xE), where
    // a shift would give 15. In the same way 17 becomes 1 and 16 becomes 0.
    for (const auto& c : {Case{{255, 0, 0, 255}, 0xF0, 0x0F}, Case{{254, 17, 16, 0}, 0xE1, 0x00},
                          Case{{0, 255, 255, 17}, 0x0F, 0xF1}}) {
        const auto cell = Color16_BARG4444::FromColor32(c.color);
        EXPECT_EQ(cell.r4g4, c.r4g4);
        EXPECT_EQ(cell.b4a4, c.b4a4);
    }
}

TEST_F(RoomModelTest, RoomLookupListsTopLevelRoomsAndRefusesRepeatedIds) {
    test::LogCapture log;
    PaintTextureData data;
    auto parent = std::make_shared<Room>(RoomGridStructureType::CompressedList);
    parent->roomID = 1;
    auto sub = std::make_shared<Room>(RoomGridStructureType::CompressedList);
    sub->roomID = 2;
    // The parent's id is copied into the sub-room, so it has to be set before this call.
    parent->AddSubColorRoom(sub);
    EXPECT_EQ(sub->parentRoomID, 1);
    data.rooms = {parent};
    EXPECT_TRUE(data.ProcessData());
    EXPECT_EQ(data.GetRoom(1), parent);
    EXPECT_FALSE(data.GetRoom(2)) << "sub-colour rooms are not listed";

    auto twin = std::make_shared<Room>(RoomGridStructureType::CompressedList);
    twin->roomID = 1;
    data.rooms.push_back(twin);
    // A repeated id makes the whole call fail with one error line, and the room listed first keeps
    // the id.
    EXPECT_FALSE(data.ProcessData());
    EXPECT_EQ(data.GetRoom(1), parent);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(RoomModelTest, LargestRoomAndRoomDistancesUseNumberPositions) {
    std::vector<std::shared_ptr<Room>> rooms;
    // The size compared is the radius of the number's place, not a pixel count; these rooms have
    // no pixels.
    for (const int radius : {5, 9, 9}) {
        rooms.push_back(std::make_shared<Room>(RoomGridStructureType::CompressedList));
        rooms.back()->centerGridRadius = radius;
    }
    EXPECT_EQ(PaintUtil::GetMaxSizeRoom(rooms), rooms[1]) << "the earliest on ties";
    EXPECT_FALSE(PaintUtil::GetMaxSizeRoom({}));

    rooms[0]->centerGrid = 0;         // (0, 0) on a width-4 grid
    rooms[1]->centerGrid = 3 + 2 * 4; // (3, 2)
    // Without a grid there is no width to split an index into x and y, so the distance is 0.
    EXPECT_EQ(PaintUtil::CalcRoomGridDistance(rooms[0].get(), rooms[1].get(), true), 0.0f) << "no current picture";
    MakeCurrent(std::vector<std::uint16_t>(12, 0xFFFF));
    // true asks for the squared distance, 3 * 3 + 2 * 2 = 13; false below takes its root.
    EXPECT_EQ(PaintUtil::CalcRoomGridDistance(rooms[0].get(), rooms[1].get(), true), 13.0f);
    EXPECT_FLOAT_EQ(PaintUtil::CalcRoomGridDistance(rooms[0].get(), rooms[1].get(), false), std::sqrt(13.0f));
    EXPECT_EQ(PaintUtil::CalcRoomGridDistance(nullptr, rooms[1].get(), false), 0.0f);
}

} // namespace
} // namespace pv
