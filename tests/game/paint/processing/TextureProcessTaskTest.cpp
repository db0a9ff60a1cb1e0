/*
 * Runs paint packages through the task that turns a line image and room records into a paintable
 * picture, and checks the rooms, groups, grids, colours and textures that come out. One fixture
 * drives the steps by hand on the test thread: claim the shared grid, decode, run, read the
 * result, dispose. The other starts the task inside the main loop and steps frames until it
 * completes. Both depend on one global current grid, which a second task cannot claim until it is
 * cleared, so both fixtures clear it after each test. Expected pixel indices are x + y * width,
 * counted from the bottom left.
 */
#include "game/paint/processing/TextureProcessTask.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "framework/runtime/core/MainLoop.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/PaintTaskManager.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/paint/PictureSamples.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

/// A line image drawn in text, first string = row 0 (the bottom row): '#' is a full line, '+' a line of alpha 254,
/// anything else is clear.
engine::Bytes LineImage(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter than it, or the lookup below reads past the end of a string.
    engine::Image image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Clear pixels get this colour too. It is stored unmultiplied, which lets a later test
            // look for exactly (10, 20, 200) among the line colours.
            image.Pixel(x, y)[0] = 10;
            image.Pixel(x, y)[1] = 20;
            image.Pixel(x, y)[2] = 200;
            image.Pixel(x, y)[3] = c == '#' ? 255 : c == '+' ? 254 : 0;
        }
    return engine::EncodePng(image);
}

/// Four rooms of 8 pixels, one in each corner: 0 bottom left, 1 bottom right, 2 top left, 3 top right.
const std::vector<std::string> kQuarters = {
    "....#....", "....#....", "#########", "....#....", "....#....",
};

// The radius pr is id + 1, so rooms with different ids have different radii to check: room 1 gets
// 2. The alpha of color is not passed on, and results are expected to carry alpha 255 whatever was
// given here.
RoomData Room(int id, int x, int y, Color32 color, int valid = 1) {
    return {.id = id, .valid = valid, .px = x, .py = y, .pr = id + 1, .R = color.r, .G = color.g, .B = color.b};
}

// The picture is 9 by 5, so index 4 is the line pixel in the bottom row, 18 to 26 are the middle
// line and 44 is the top right corner. The tests choose which corners get a record and with which
// id; a corner without a record simply has no seed.
std::shared_ptr<ImageData> Quarters(std::vector<RoomData> rooms) {
    auto data = std::make_shared<ImageData>();
    data->imageBytes = LineImage(kQuarters);
    data->metaData.lineFactorDiff = 0;
    data->metaData.roomDatas = std::move(rooms);
    return data;
}

// Keeps the order of the group, because the tests check which room leads it as well as which rooms
// belong to it.
std::vector<int> Ids(const RoomGroup& group) {
    std::vector<int> ids;
    ids.reserve(group.rooms.size());
    for (const auto& room : group.rooms)
        ids.push_back(room->roomID);
    return ids;
}

// Runs the task without a main loop. The finder is shared by the runs of one test, so state left
// in it by one run would show up in the next.
class TextureProcessTaskThreaded : public ::testing::Test {
protected:
    void TearDown() override { GridCoreData::ClearCurrent(); }

    /// Processes a package the way the paint engine does, on this thread.
    std::shared_ptr<PaintTextureData> Process(std::shared_ptr<const ImageData> data, bool outline = true,
                                              RoomGroupSortType sort = RoomGroupSortType::RoomDesc, int limit = -1) {
        GridCoreData::ClearCurrent(); // as the paint controller's reset does between pictures
        TextureProcessTask task(std::move(data), "picture", sort, true, outline);
        task.SetRoomFinder(&finder);
        task.SetRoomGroupCountLimit(limit);
        // The grid was cleared just above, so this claim has to succeed. It comes before decoding,
        // as the task needs the grid to write its results to.
        EXPECT_TRUE(task.TryMakeGridDataCurrent());
        // Run is skipped when decoding fails; the test then learns of the failure from IsFailed
        // and the null result.
        if (task.Decode()) task.Run();
        // State and result are read before Dispose. The result is a shared pointer, so the caller
        // can go on using it after the task is gone.
        failed = task.IsFailed();
        auto result = task.GetResult();
        task.Dispose();
        return result;
    }

    TextureRoomFinder finder;
    // Outcome of the latest Process call, kept here because the task no longer exists when the
    // test looks at it.
    bool failed = false;
};

TEST_F(TextureProcessTaskThreaded, SamplePicturesGiveTheRoomsGroupsAndPixelCountsOfAnIndependentPacker) {
    const auto text = test::ReadPicture("expected.json");
    const auto expected = engine::ParseJson(engine::AsText(text));
    ASSERT_TRUE(expected);
    // Each key names a package file. Its value holds the size, the numbers of rooms and groups,
    // and a list of pixel counts in which the position is the room id.
    for (const auto& [name, picture] : expected->items()) {
        SCOPED_TRACE(name);
        const auto data = ImageDataParser::ToImageData(test::ReadPicture(name + ".npic"));
        ASSERT_TRUE(data);
        const auto result = Process(data);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->width, picture["width"].get<int>());
        EXPECT_EQ(result->height, picture["height"].get<int>());
        EXPECT_EQ(result->isWallpaper, name == "dusk");
        ASSERT_EQ(result->rooms.size(), picture["rooms"].get<std::size_t>());
        EXPECT_EQ(result->roomGroups.size(), picture["groups"].get<std::size_t>());
        const auto& pixels = picture["roomPixels"];
        // Counts pixels in the id grid, independently of the run lists the rooms carry. Both
        // counts must match the expected one, so a pixel that a room lists but the grid gives to
        // another room is noticed. An id beyond the room list makes at() throw instead of writing
        // outside the vector.
        std::vector<int> owned(result->rooms.size(), 0);
        const auto& ids = result->gridData->roomIDs;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != GridCoreData::kNoRoom) ++owned.at(ids[i]);
        for (std::size_t id = 0; id < pixels.size(); ++id) {
            const auto room = result->GetRoom(static_cast<int>(id));
            ASSERT_TRUE(room) << id;
            EXPECT_EQ(room->GridCount(), pixels[id].get<int>()) << "room " << id;
            EXPECT_EQ(owned[id], pixels[id].get<int>()) << "room " << id;
            // Groups are numbered from 1; a room in no group has -1.
            EXPECT_GE(room->groupID, 1);
        }
    }
}

TEST_F(TextureProcessTaskThreaded, RoomsTakeTheirRecordsAndPixelsTheirIds) {
    const auto result = Process(Quarters({Room(0, 0, 0, {1, 2, 3, 0}), Room(1, 8, 1, {9, 9, 9, 0}, 0),
                                          Room(2, 1, 3, {1, 2, 3, 0}), Room(3, 5, 4, {1, 2, 3, 0})}));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rooms.size(), 4u);
    const auto& ids = result->gridData->roomIDs;
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[8], 1);
    EXPECT_EQ(ids[4], GridCoreData::kNoRoom) << "a line pixel";
    // Index 9 * 4 + 8 = 44 is the top right corner, three pixels from the seed of room 3 at (5,
    // 4), so the id got there by filling and not from the seed itself.
    EXPECT_EQ(ids[9 * 4 + 8], 3);
    const auto room = result->GetRoom(1);
    EXPECT_EQ(room->color, (Color32{9, 9, 9, 255}));
    // The record's position (8, 1) becomes index 8 + 1 * 9 = 17, and its pr of 2 becomes the
    // radius.
    EXPECT_EQ(room->centerGrid, 8 + 9);
    EXPECT_EQ(room->centerGridRadius, 2);
    EXPECT_EQ(room->parentRoomID, -1);
    EXPECT_FALSE(room->isValid);
    EXPECT_EQ(room->groupID, -1) << "a room that cannot be painted is in no group";
    EXPECT_EQ(room->GridCount(), 8);
    // Rooms 0, 2 and 3 share one colour and room 1 is not valid, which leaves a single group.
    EXPECT_EQ(result->roomGroups.size(), 1u);
    // Room 0 covers x 0 to 3 and y 0 to 1. Pixels 4 and 13 lie to its right and 18 to 21 above it;
    // the crossing at 22 touches it only diagonally and is not counted.
    EXPECT_EQ(result->GetRoom(0)->_outlineGrids->size(), 2u + 4u) << "the line to the right and the line above";
    EXPECT_EQ(result->lineLayer->lineFactorDiff, 0);
    EXPECT_FALSE(result->isWallpaper);
    EXPECT_EQ(GridCoreData::Current(), result->gridData);
}

TEST_F(TextureProcessTaskThreaded, TheGridsKeepOnlyWhatIsReadAgainAtTheSmallestWidthThatHoldsTheIds) {
    // The sizes are for 45 pixels. A byte has 256 values and one of them must mean "no room", so
    // 254 is the last id that fits at one byte a pixel; 255 needs two, which gives 90 bytes. In
    // the same way 65534 is the last id that two bytes can hold.
    struct Case {
        int lastID;
        bool outline;
        std::size_t idBytes;
        std::size_t lineBytes;
    };
    // 9 x 5 pixels; the start fill reads the line grid only when the rooms leave their outlines to the lines.
    for (const auto& c : {Case{3, true, 45, 0}, Case{3, false, 45, 45}, Case{254, true, 45, 0}, Case{255, true, 90, 0},
                          Case{65534, false, 90, 45}}) {
        const auto result = Process(Quarters({Room(0, 0, 0, {1, 2, 3, 0}), Room(1, 8, 1, {9, 9, 9, 0}),
                                              Room(2, 1, 3, {1, 2, 3, 0}), Room(c.lastID, 5, 4, {1, 2, 3, 0})}),
                                    c.outline);
        ASSERT_TRUE(result) << c.lastID;
        const auto& grid = *result->gridData;
        EXPECT_EQ(grid.roomIDs.Bytes(), c.idBytes) << c.lastID;
        EXPECT_EQ(grid.lineFactors.size(), c.lineBytes) << c.lastID;
        // Guarded because the line grid is empty in the outline cases and has no index 4 to read.
        if (c.lineBytes) EXPECT_EQ(grid.lineFactors[4], 255);
        EXPECT_EQ(grid.roomIDs[0], 0);
        EXPECT_EQ(grid.roomIDs[8], 1);
        EXPECT_EQ(grid.roomIDs[4], GridCoreData::kNoRoom) << "a line pixel";
        EXPECT_EQ(grid.roomIDs[44], c.lastID) << "the top right room";
        // The lookup goes by id and not by position: with lastID 65534 the picture still has just
        // four rooms.
        const auto top = result->GetRoom(c.lastID);
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->Contains(8, 4));
        EXPECT_FALSE(top->Contains(4, 4));
    }
}

TEST_F(TextureProcessTaskThreaded, GroupsByColourGatherRoomsWithinTheToleranceOfTheirFirstRoom) {
    const Color32 a{100, 100, 100, 0};
    const Color32 b{200, 0, 0, 0};
    // Differs from a by 1 in red and in blue and by 0 in green, so it stands apart under exact
    // matching and joins a at a tolerance of 1.
    const Color32 nearA{101, 100, 99, 0};
    const std::vector<RoomData> rooms = {Room(0, 0, 0, a), Room(1, 8, 1, nearA), Room(2, 1, 3, b), Room(3, 5, 4, a)};
    auto exact = Quarters(rooms);
    // The default limit of -1 does not force groups together: the pair with colour a, nearA and b
    // stay three groups.
    auto result = Process(exact);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->roomGroups.size(), 3u);
    EXPECT_EQ(Ids(*result->roomGroups[0]), (std::vector<int>{3, 0})) << "the largest group first, highest id leading";
    EXPECT_EQ(result->roomGroups[0]->groupID, 1);
    EXPECT_EQ(result->GetRoom(0)->groupID, 1);
    EXPECT_EQ(result->roomGroups[0]->color, (Color32{100, 100, 100, 255}));

    auto tolerant = Quarters(rooms);
    tolerant->metaData.colorDiff = 1;
    result = Process(tolerant);
    ASSERT_EQ(result->roomGroups.size(), 2u);
    // Room 1 now falls within 1 of the group's colour in each channel and takes its place by
    // descending id.
    EXPECT_EQ(Ids(*result->roomGroups[0]), (std::vector<int>{3, 1, 0}));

    // Ascending order puts the largest group, the pair of rooms 0 and 3, at the end.
    result = Process(Quarters(rooms), true, RoomGroupSortType::RoomAsc);
    EXPECT_EQ(result->roomGroups.back()->rooms.size(), 2u);

    // A limit of one group widens the tolerance step by step until black and white meet.
    const std::vector<RoomData> apart = {Room(0, 0, 0, {0, 0, 0, 0}), Room(1, 8, 1, {255, 255, 255, 0})};
    EXPECT_EQ(Process(Quarters(apart), true, RoomGroupSortType::RoomDesc, 1)->roomGroups.size(), 1u);
    // Two colours already satisfy a limit of two, so the tolerance is not widened and black and
    // white stay apart.
    EXPECT_EQ(Process(Quarters(apart), true, RoomGroupSortType::RoomDesc, 2)->roomGroups.size(), 2u);
}

TEST_F(TextureProcessTaskThreaded, PackageGroupsKeepTheirOrderAndLeftoverRoomsFormALastGroup) {
    auto data = Quarters({Room(0, 0, 0, {1, 1, 1, 0}), Room(1, 8, 1, {7, 8, 9, 0}), Room(2, 1, 3, {1, 1, 1, 0}),
                          Room(3, 5, 4, {1, 1, 1, 0}, 0)});
    // Room 9 in the first entry has no record and is left out. The second entry loses room 0 to
    // the first entry and room 3 to its valid flag, so it ends up empty and yields no group. Room
    // 1 is named by neither entry and becomes the leftover group.
    data->metaData.roomGroupsData = std::vector<RoomGroupData>{
        {.id = 50, .roomIds = {2, 0, 9}, .R = 1, .G = 1, .B = 1, .SR = 0, .SG = 4, .SB = 0},
        {.id = 10, .roomIds = {0, 3}, .R = 5, .G = 5, .B = 5}, // one room taken already, one that cannot paint
    };
    const auto result = Process(data);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->roomGroups.size(), 2u);
    EXPECT_EQ(Ids(*result->roomGroups[0]), (std::vector<int>{2, 0}));
    EXPECT_EQ(result->roomGroups[0]->groupID, 1) << "numbers follow the package order, not the ids";
    EXPECT_EQ(result->roomGroups[0]->subColor, (Color32{0, 4, 0, 255}));
    EXPECT_EQ(Ids(*result->roomGroups[1]), (std::vector<int>{1}));
    EXPECT_EQ(result->roomGroups[1]->color, (Color32{7, 8, 9, 255}))
        << "the leftover group takes its first room's colour";
    EXPECT_FALSE(result->roomGroups[1]->HasSubColor());
    // Being left over is not enough to be grouped: an invalid room stays out of the last group as
    // well.
    EXPECT_EQ(result->GetRoom(3)->groupID, -1);
}

TEST_F(TextureProcessTaskThreaded, SubColourRoomsHangUnderTheirParentsOrAreDroppedWithAnError) {
    test::LogCapture log;
    auto data = Quarters({Room(0, 0, 0, {1, 1, 1, 0}), Room(1, 8, 1, {2, 2, 2, 0}), Room(2, 1, 3, {3, 3, 3, 0})});
    auto& rooms = *data->metaData.roomDatas;
    // Room 4 lies inside room 0 and takes its stored pixels; room 7 lies inside room 4; room 5 names itself as its
    // parent, which makes it a top-level room; room 6 names a parent that does not exist.
    for (const auto& [id, parent, x, y] : {std::tuple{4, 0, 1, 0}, {7, 4, 2, 0}, {5, 5, 5, 3}, {6, 99, 6, 4}}) {
        // With useAreaData set, the room takes the runs stored under its id in the area data below
        // instead of filling outwards from its seed.
        auto room = Room(id, x, y, {4, 4, 4, 0});
        room.parent = parent;
        room.useAreaData = 1;
        rooms.push_back(room);
    }
    // A run is a first index and a length. Room 4 is given pixels 1 and 2, room 7 pixel 2, room 5
    // pixels 23 to 26, and room 6 pixel 42, which is also its seed (6, 4).
    data->roomAreaDataBytes =
        ImageDataParser::RoomAreaDataToBytes({{{.roomID = 4, .indexList = {1}, .sizeList = {2}},
                                               {.roomID = 7, .indexList = {2}, .sizeList = {1}},
                                               {.roomID = 5, .indexList = {23}, .sizeList = {4}},
                                               {.roomID = 6, .indexList = {42}, .sizeList = {1}}}});
    const auto result = Process(data);
    ASSERT_TRUE(result);
    std::vector<int> top;
    for (const auto& room : result->rooms)
        top.push_back(room->roomID);
    // Rooms 4 and 7 hang below their parents and room 6 is dropped, so four rooms remain at the
    // top level.
    EXPECT_EQ(top, (std::vector<int>{0, 1, 2, 5}));
    const auto parent = result->GetRoom(0);
    ASSERT_EQ(parent->subRooms.size(), 1u);
    EXPECT_EQ(parent->subRooms[0]->roomID, 4);
    ASSERT_EQ(parent->subRooms[0]->subRooms.size(), 1u);
    EXPECT_EQ(parent->subRooms[0]->subRooms[0]->roomID, 7);
    // GetRoom searches the top level, so a nested room has to be reached through subRooms.
    EXPECT_FALSE(result->GetRoom(4));
    EXPECT_EQ(result->GetRoom(5)->parentRoomID, -1);
    const auto& ids = result->gridData->roomIDs;
    // Pixel 1 passes from room 0 to room 4, and pixel 2 passes on from room 4 to room 7. Pixels 0
    // and 3 lie in no stored run and stay with room 0.
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[3]}), (std::vector<int>{0, 4, 7, 0})) << "later ids stay";
    EXPECT_EQ(ids[42], 6) << "a dropped room keeps its pixels";
    // The single error belongs to room 6. Room 5, which names itself as parent, is accepted
    // without a message.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "subRoom(6) can't find parent room(99)");
}

TEST_F(TextureProcessTaskThreaded, PackagesThatCannotBePaintedFailInsteadOfHanging) {
    test::LogCapture log;
    // The six cases are an image that cannot be decoded, a missing room list, an empty one, two
    // records with the same id, an id above 65534 and a negative id.
    auto broken = Quarters({Room(0, 0, 0, {})});
    broken->imageBytes = {1, 2, 3};
    auto none = Quarters({});
    none->metaData.roomDatas.reset();
    auto repeated = Quarters({Room(0, 0, 0, {}), Room(0, 8, 1, {})});
    auto outOfRange = Quarters({Room(65535, 0, 0, {})});
    auto negative = Quarters({Room(-1, 0, 0, {})});
    for (const auto& data : {broken, none, Quarters({}), repeated, outOfRange, negative}) {
        EXPECT_FALSE(Process(data));
        EXPECT_TRUE(failed);
    }
    // At least one message for each of the six packages; a package may log more than one.
    EXPECT_GE(log.errors.size(), 6u);
}

TEST_F(TextureProcessTaskThreaded, LineThresholdWallpaperAndColourOptionsReachTheResult) {
    test::LogCapture log;
    auto data = std::make_shared<ImageData>();
    // The picture is 4 by 8 with two marked pixels: (2, 0) with alpha 254, and (2, 1), which is
    // index 6, with alpha 255.
    data->imageBytes = LineImage({"..+.", "..#.", "....", "....", "....", "....", "....", "...."});
    data->metaData.roomDatas = std::vector<RoomData>{Room(0, 0, 0, {1, 1, 1, 0})};
    data->metaData.useOriginPicColor = 1;
    data->metaData.useOriginLineColor = 1;
    data->metaData.useCustomLineColor = 1;
    // The value 511 does not fit in a byte, yet it must reach the result as a red of 1.0 and
    // nothing higher.
    data->metaData.customLineColor_R = 255 + 256;
    data->metaData.scaleNumWhenOver100 = 0.5;
    auto result = Process(data);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isWallpaper);
    // One of the 32 pixels is a line at threshold 0, which leaves 31. At threshold 1, further
    // down, alpha 254 counts as a line as well and 30 are left.
    EXPECT_EQ(result->GetRoom(0)->GridCount(), 31) << "threshold 0: the pixel of alpha 254 is no line";
    EXPECT_FALSE(result->useOriginalPicColors) << "no colour image: the rooms' colours serve";
    // Empty means that there was no colour image to load. Once bytes are present, the value tells
    // whether they could be loaded.
    EXPECT_FALSE(result->originalColorTex_loadImageReturnValue.has_value());
    // The colours kept for later reading are unmultiplied although the texture is flagged as
    // premultiplied, so code that uses both must not treat them alike.
    ASSERT_TRUE(result->lineTextureColors);
    EXPECT_EQ((*result->lineTextureColors)[6], (Color32{10, 20, 200, 255})) << "straight colours";
    EXPECT_TRUE(result->isLineTexPremultiplied);
    EXPECT_EQ(result->customLineColor, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(result->scaleNumWhenOver100, 0.5f);

    data->metaData.lineFactorDiff = 1;
    data->imageOriginalColorBytes = engine::Bytes{1, 2, 3};
    result = Process(data);
    EXPECT_EQ(result->GetRoom(0)->GridCount(), 30);
    EXPECT_FALSE(result->useOriginalPicColors);
    // An empty optional does not compare equal to false, so this also shows that loading was
    // tried.
    EXPECT_EQ(result->originalColorTex_loadImageReturnValue, false);

    // The colour image is 4 by 1 while the line image is 4 by 8; a different size does not keep it
    // from being accepted.
    data->imageOriginalColorBytes = LineImage({"...."});
    result = Process(data);
    EXPECT_TRUE(result->useOriginalPicColors);
    EXPECT_EQ(result->originalColorTex_loadImageReturnValue, true);
}

TEST_F(TextureProcessTaskThreaded, TheLineTextureIsPremultipliedExactly) {
    auto data = Quarters({Room(0, 0, 0, {})});
    data->metaData.useOriginLineColor = 1;
    // An opaque pixel, which must come through unchanged, beside one of alpha 128.
    engine::Image image(2, 1);
    const std::uint8_t pixels[] = {255, 128, 3, 255, 200, 100, 255, 128};
    std::copy(std::begin(pixels), std::end(pixels), image.pixels.begin());
    data->imageBytes = engine::EncodePng(image);
    // Driven by hand because the check reads the task's own line image, and Process disposes the
    // task before it returns.
    TextureProcessTask task(data, "p", RoomGroupSortType::RoomDesc, true, true);
    task.SetRoomFinder(&finder);
    ASSERT_TRUE(task.TryMakeGridDataCurrent());
    ASSERT_TRUE(task.Decode());
    task.Run();
    ASSERT_TRUE(task.IsLineTexPremultiplied());
    const auto& out = task.LineImage()->pixels;
    // The second pixel is scaled by 128 / 255 and rounded: 200 gives 100.4, so 100; 100 gives
    // 50.2, so 50; 255 gives exactly 128. Dividing by 256 instead would turn that last value into
    // 127.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()),
              (std::vector<std::uint8_t>{255, 128, 3, 255, 100, 50, 128, 128}));
}

TEST_F(TextureProcessTaskThreaded, ASecondPictureWaitsUntilTheFirstIsCleared) {
    TextureProcessTask first(Quarters({Room(0, 0, 0, {})}), "first", RoomGroupSortType::RoomDesc, true, true);
    TextureProcessTask second(Quarters({Room(0, 0, 0, {})}), "second", RoomGroupSortType::RoomDesc, true, true);
    ASSERT_TRUE(first.TryMakeGridDataCurrent());
    // A refused claim changes nothing, so the same task can ask again until the grid is free.
    EXPECT_FALSE(second.TryMakeGridDataCurrent());
    EXPECT_FALSE(second.TryMakeGridDataCurrent());
    GridCoreData::ClearCurrent();
    EXPECT_TRUE(second.TryMakeGridDataCurrent());

    // Stopped after its claim, the task skips decoding and running. A stop is told apart from a
    // failure by IsFailed, which stays false although there is no result.
    second.ForceStop();
    EXPECT_FALSE(second.Decode());
    second.Run();
    EXPECT_FALSE(second.GetResult()) << "a stopped task gives nothing";
    EXPECT_FALSE(second.IsFailed());
}

TEST_F(TextureProcessTaskThreaded, StoppingOneTaskLeavesTheRoomsOfAnotherTasksRunWhole) {
    // The 360,000 free pixels make the run long enough for stops from the other thread to fall
    // inside it.
    constexpr int kSize = 600;
    auto open = std::make_shared<ImageData>();
    open->imageBytes = LineImage(std::vector<std::string>(kSize, std::string(kSize, '.')));
    open->metaData.roomDatas = std::vector<RoomData>{Room(0, 0, 0, {}), Room(1, 5, 5, {})};
    TextureProcessTask running(open, "running", RoomGroupSortType::RoomDesc, true, false);
    TextureProcessTask stopped(Quarters({Room(0, 0, 0, {})}), "stopped", RoomGroupSortType::RoomDesc, true, false);
    // Both tasks hold the same finder, so a stop passed on to it without regard to whose run is in
    // progress would end the wrong one.
    running.SetRoomFinder(&finder);
    stopped.SetRoomFinder(&finder);
    ASSERT_TRUE(running.TryMakeGridDataCurrent());
    ASSERT_TRUE(running.Decode());

    std::atomic<bool> done = false;
    std::thread worker([&] {
        running.Run();
        done = true;
    });
    // The stop is repeated for the whole run, so that it meets each stage of the work and not just
    // one moment.
    while (!done)
        stopped.ForceStop();
    // The join comes before GetResult, so that the worker has finished with the task when this
    // thread reads it.
    worker.join();
    const auto result = running.GetResult();
    ASSERT_TRUE(result);
    int pixels = 0;
    for (const auto& room : result->rooms)
        pixels += room->GridCount();
    // The rooms share one open region, and the seed pixel (5, 5) may be counted in both. The sum
    // can therefore be 360,001, which is why this is a lower bound.
    EXPECT_GE(pixels, kSize * kSize) << "the other task's stop must not cut this run short";
    running.Dispose();
}

/// The task as the paint controller drives it: started on the main thread, run on "PT Thread", completed in a frame.
class TextureProcessTaskStartThreaded : public test::RuntimeTest {
protected:
    // The runtime is set up first. The GPU must be ready before a task completes, because
    // completion creates the line texture.
    void SetUp() override {
        RuntimeTest::SetUp();
        test::PaintGpu::Ensure();
        GridCoreData::ClearCurrent();
    }
    // Undoes SetUp in reverse: the grid is released while the runtime still stands.
    void TearDown() override {
        GridCoreData::ClearCurrent();
        RuntimeTest::TearDown();
    }
    // Creates the task without starting it. The callback counts its calls in the fixture, which
    // lets tests tell a completion that was reported from one that was silent.
    std::shared_ptr<TextureProcessTask> Make(std::shared_ptr<const ImageData> data) {
        auto task =
            std::make_shared<TextureProcessTask>(std::move(data), "picture", RoomGroupSortType::RoomDesc, true, true);
        task->onComplete = [this](Task&) { ++completions; };
        return task;
    }
    // Callers assert on the returned value, so a test ends here and does not go on to read an
    // unfinished task.
    bool StepUntil(const std::function<bool()>& condition) {
        return test::StepUntil(condition, [] { Step(); }, 100000);
    }
    int completions = 0;
};

TEST_F(TextureProcessTaskStartThreaded, StartWaitsForTheGridDataThenCompletesOnTheMainThreadWithItsTextures) {
    // A grid held by somebody else forces the task to wait after Start.
    const auto previous = std::make_shared<GridCoreData>();
    GridCoreData::SetCurrent(previous);
    auto task = Make(Quarters({Room(0, 0, 0, {255, 0, 0, 255}), Room(3, 5, 4, {0, 0, 255, 255})}));
    task->Start();
    Step(3);
    EXPECT_EQ(GridCoreData::Current(), previous) << "the previous picture still holds the grid";
    EXPECT_EQ(PaintTaskManager::Instance(), nullptr) << "nothing is queued while it waits";
    GridCoreData::ClearCurrent();
    ASSERT_TRUE(StepUntil([&] { return task->IsCompleted(); }));
    EXPECT_EQ(completions, 1);
    ASSERT_NE(PaintTaskManager::Instance(), nullptr);

    // The result outlives the task. Dispose does not release the grid either: it is still the
    // current one below, and the owner has to clear it.
    const auto result = task->GetResult();
    task->Dispose();
    ASSERT_TRUE(result);
    EXPECT_EQ(GridCoreData::Current(), result->gridData);
    EXPECT_EQ(result->rooms.size(), 2u);
    ASSERT_TRUE(result->lineTexture);
    EXPECT_EQ(result->lineTexture->Format(), engine::TextureFormat::Alpha8);
    EXPECT_EQ(result->lineTexture->Size(), glm::ivec2(9, 5));
    EXPECT_GT(result->lineTexture->MipCount(), 1);
    EXPECT_FALSE(result->lineTexture->IsDirty()) << "uploaded whole once it was filled";
    EXPECT_TRUE(result->lineTexture->Pixels().empty()) << "the GPU holds it, with no copy in memory";
    // With no copy of the pixels in memory, the texture can be checked only by drawing it into a
    // target and reading that back.
    auto readout = engine::RenderTarget::Create(9, 5, "readout");
    engine::Graphics::Blit(*result->lineTexture, *readout);
    EXPECT_EQ(readout->ReadPixel(4, 0).a, 255) << "row 0 is the bottom: (4, 0) is a line";
    EXPECT_EQ(readout->ReadPixel(0, 0).a, 0);
}

TEST_F(TextureProcessTaskStartThreaded, ATaskStoppedWhileItWaitsClaimsNothingAndCompletesWithoutItsCallback) {
    const auto previous = std::make_shared<GridCoreData>();
    GridCoreData::SetCurrent(previous);
    auto task = Make(Quarters({Room(0, 0, 0, {})}));
    task->Start();
    Step();
    // The stop comes before the grid is freed, so the task then finds a free grid it could claim
    // and must leave it alone.
    task->ForceStop();
    GridCoreData::ClearCurrent();
    Step(3);
    EXPECT_TRUE(task->IsCompleted());
    // Completion after a stop is silent; waiting code has to look at IsCompleted and cannot rely
    // on the callback.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(GridCoreData::Current(), nullptr) << "the next picture can still open";
    EXPECT_FALSE(task->GetResult());
    task->Dispose();
}

TEST_F(TextureProcessTaskStartThreaded, APutOffClearFreesOnlyTheGridOfTheTaskThatHoldsIt) {
    // A task that never claimed the grid frees nothing of the picture that holds it.
    const auto other = std::make_shared<GridCoreData>();
    // Four entries give the grid something to lose, so a wrongful clear would show in the size.
    other->lineFactors.assign(4, 1);
    GridCoreData::SetCurrent(other);
    auto waiting = Make(Quarters({Room(0, 0, 0, {})}));
    waiting->Start();
    waiting->ForceStop();
    Step(3);
    ASSERT_TRUE(waiting->IsCompleted());
    EXPECT_FALSE(waiting->ClearGridDataIfHeld());
    EXPECT_EQ(GridCoreData::Current(), other);
    EXPECT_EQ(other->lineFactors.size(), 4u);
    waiting->Dispose();

    // A task that did claim it frees it, until another picture has taken over.
    GridCoreData::ClearCurrent();
    auto task = Make(Quarters({Room(0, 0, 0, {})}));
    task->Start();
    ASSERT_TRUE(StepUntil([&] { return task->IsCompleted(); }));
    // This reference keeps the grid object alive after it stops being current, so the test can see
    // that its arrays were emptied.
    const auto held = GridCoreData::Current();
    ASSERT_TRUE(held);
    // Stands in for another picture taking over. The task may clear only while its own grid is the
    // current one, so this call must leave both grids as they are.
    GridCoreData::SetCurrent(other);
    EXPECT_FALSE(task->ClearGridDataIfHeld());
    EXPECT_EQ(GridCoreData::Current(), other);
    GridCoreData::SetCurrent(held);
    EXPECT_TRUE(task->ClearGridDataIfHeld());
    EXPECT_EQ(GridCoreData::Current(), nullptr);
    EXPECT_TRUE(held->roomIDs.empty()) << "its arrays are freed";
    task->Dispose();
}

TEST_F(TextureProcessTaskStartThreaded, APackageThatCannotBePaintedCompletesWithoutAResult) {
    test::LogCapture log;
    auto broken = std::make_shared<ImageData>();
    broken->imageBytes = {1, 2, 3};
    broken->metaData.roomDatas = std::vector<RoomData>{Room(0, 0, 0, {})};
    auto noRooms = Quarters({});
    for (const auto& data : {std::shared_ptr<const ImageData>(broken), std::shared_ptr<const ImageData>(noRooms)}) {
        // A task from the round before may still hold the grid, and the next Start would then wait
        // for it without end.
        GridCoreData::ClearCurrent();
        completions = 0;
        auto task = Make(data);
        task->Start();
        ASSERT_TRUE(StepUntil([&] { return task->IsCompleted(); }));
        // Unlike a stop, a failure does call the callback, once, so the owner must check for a
        // missing result there.
        EXPECT_EQ(completions, 1) << "the owner hears of the failure";
        EXPECT_TRUE(task->IsFailed());
        EXPECT_FALSE(task->GetResult());
        task->Dispose();
    }
}

} // namespace
} // namespace pv
