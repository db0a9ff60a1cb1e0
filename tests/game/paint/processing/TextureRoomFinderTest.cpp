/*
 * Checks the finder that turns seed records into rooms, using text pictures, random pictures and a
 * slow reference fill that is easy to verify. A picture becomes a grid of flags, the finder's
 * threads fill rooms from the seeds, and each room is reduced to a plain value that can be
 * compared. A run follows a fixed order: start, wait, take the result, clear. The flags also
 * record which pixels are claimed, so a test that wants independent runs needs fresh flags, while
 * one that reuses them makes the second run see the claims of the first.
 */
#include "game/paint/processing/TextureRoomFinder.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace pv {
namespace {

/// A picture drawn in text, first string = row 0 (the bottom row): '#' is a line pixel, anything else is free.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<bool> line;

    explicit Picture(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows.front().size())), height(static_cast<int>(rows.size())) {
        for (const auto& row : rows)
            for (const char c : row)
                line.push_back(c == '#');
    }
    // The vector must hold width * height entries, row by row from the bottom.
    Picture(int width, int height, std::vector<bool> line) : width(width), height(height), line(std::move(line)) {}

    // Builds new flags on each call, with lines marked and nothing claimed, so runs on the same
    // picture do not affect each other.
    GridFlag Flags() const {
        GridFlag flags(width * height);
        for (int i = 0; i < width * height; ++i)
            if (line[i]) flags.MarkLine(i);
        return flags;
    }
};

/// What a room holds, in a form that compares whatever order its parts were found in.
struct Found {
    // Pairs of first index and length. They are compared in order, so a room must deliver its runs
    // sorted by index.
    std::vector<std::pair<int, int>> runs;
    // A multiset, because a line pixel is listed once for each room pixel that touches it: one in
    // a corner can appear twice, and the number of repeats must match as well.
    std::multiset<int> outline;
    RoomBounds bounds;
    int count = 0;

    bool operator==(const Found&) const = default;
};

// Joins the room's two parallel lists, in which entry i of one is the start and entry i of the
// other the length of the same run.
Found Describe(const Room& room) {
    Found found;
    for (std::size_t i = 0; i < room._gridIndexList->size(); ++i)
        found.runs.emplace_back((*room._gridIndexList)[i], (*room._gridSizeList)[i]);
    found.outline.insert(room._outlineGrids->begin(), room._outlineGrids->end());
    found.bounds = room.bounds;
    found.count = room.GridCount();
    return found;
}

/// The fill written pixel by pixel: a stack of pixels, each added pixel testing its four neighbours for lines, then
/// the sorted pixels cut into runs of consecutive indices.
Found ReferenceFill(const Picture& picture, std::vector<bool>& used, int seed, bool outline) {
    const int w = picture.width;
    const int h = picture.height;
    Found found;
    found.bounds = RoomBounds(seed, w);
    std::vector<int> pixels{seed};
    std::vector<int> stack{seed};
    // The seed is taken without asking whether it is a line, and its own neighbours are not tested
    // for the outline. A line pixel beside it is listed only when another pixel of the room
    // touches it.
    used[seed] = true;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % w;
        const int y = p / w;
        for (const auto [nx, ny] : {std::pair{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}}) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const int n = nx + ny * w;
            if (picture.line[n] || used[n]) continue;
            // Marked when pushed and not when popped; otherwise a pixel reached from two sides
            // would enter the room twice.
            used[n] = true;
            pixels.push_back(n);
            stack.push_back(n);
            found.bounds.EncapsulateXY(nx, ny);
            if (!outline) continue;
            for (const auto [ox, oy] : {std::pair{nx - 1, ny}, {nx + 1, ny}, {nx, ny + 1}, {nx, ny - 1}}) {
                if (ox < 0 || oy < 0 || ox >= w || oy >= h || !picture.line[ox + oy * w]) continue;
                found.outline.insert(ox + oy * w);
                // Outline pixels widen the bounds too, so the bounds can be larger than the area
                // that gets painted.
                found.bounds.EncapsulateXY(ox, oy);
            }
        }
    }
    // Sorted pixels 0, 1, 2, 6, 7, 8 become the runs (0, 3) and (6, 3). Row ends play no part, so
    // a run can continue from one row into the next.
    std::ranges::sort(pixels);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i > 0 && pixels[i] == pixels[i - 1] + 1)
            ++found.runs.back().second;
        else
            found.runs.emplace_back(pixels[i], 1);
    }
    found.count = static_cast<int>(pixels.size());
    return found;
}

RoomData Seed(int id, int x, int y) {
    return {.id = id, .valid = 1, .px = x, .py = y};
}

// Performs one complete run on fresh flags. The first wait and clear remove whatever an earlier
// run left in the finder. The second wait is needed before the result is read, and it keeps the
// local flags alive while the threads use them.
std::vector<std::shared_ptr<Room>> Find(TextureRoomFinder& finder, const Picture& picture,
                                        const std::vector<RoomData>& records, bool outline,
                                        std::shared_ptr<const RoomAreaData> runs = nullptr) {
    GridFlag flags = picture.Flags();
    finder.WaitForAllFinish();
    finder.ClearAll();
    finder.StartRun(records, std::move(runs), flags, picture.width, picture.height, outline);
    finder.WaitForAllFinish();
    std::vector<std::shared_ptr<Room>> rooms;
    finder.GetResult(rooms);
    finder.ClearAll();
    return rooms;
}

TEST(TextureRoomFinderThreaded, ScanlineFillGivesThePixelsRunsBoundsAndOutlineOfAPixelByPixelFill) {
    TextureRoomFinder finder;
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int w = 8 + static_cast<int>(random() % 40);
        const int h = 8 + static_cast<int>(random() % 40);
        // The settings repeat every four rounds: densities 0 and 0.15 run with outlines, 0.30 and
        // 0.45 without.
        const double density = (round % 4) * 0.15;
        std::vector<bool> line(static_cast<std::size_t>(w * h));
        for (auto&& pixel : line)
            pixel = std::bernoulli_distribution(density)(random);
        const Picture picture(w, h, line);
        const bool outline = (round / 2) % 2 == 0;

        // One seed in each connected free region. On odd rounds the first region is seeded instead on a line pixel
        // next to it (and to no other region): the seed takes its own pixel and spreads into its free neighbours.
        std::vector<bool> used(line.size(), false);
        std::vector<int> region(line.size(), -1);
        std::vector<RoomData> records;
        std::vector<Found> expected;
        for (int i = 0; i < w * h; ++i) {
            if (line[i] || used[i]) continue;
            // The state before this fill; the pixels used after it but not before are the ones
            // that belong to the new region.
            const std::vector<bool> before = used;
            records.push_back(Seed(static_cast<int>(records.size()), i % w, i / w));
            expected.push_back(ReferenceFill(picture, used, i, outline));
            for (int p = 0; p < w * h; ++p)
                if (used[p] && !before[p]) region[p] = static_cast<int>(records.size()) - 1;
        }
        const auto neighbours = [&](int i) {
            std::vector<int> found;
            const int x = i % w;
            const int y = i / w;
            for (const auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && !line[nx + ny * w]) found.push_back(nx + ny * w);
            return found;
        };
        for (int i = 0; i < w * h && round % 2 == 1 && !records.empty(); ++i) {
            const auto free = neighbours(i);
            // Accepts a line pixel whose free neighbours all lie in region 0. If it also touched
            // another region, its fill would run into the room of a second seed.
            if (!line[i] || free.empty() || !std::ranges::all_of(free, [&](int n) { return region[n] == 0; })) continue;
            // Marks the other regions as used, so the reference can spread only through region 0.
            // The new expectation is that region plus the line pixel itself.
            std::vector<bool> others(line.size(), false);
            for (int p = 0; p < w * h; ++p)
                others[p] = region[p] > 0;
            records[0] = Seed(0, i % w, i / w);
            expected[0] = ReferenceFill(picture, others, i, outline);
            break;
        }
        const auto rooms = Find(finder, picture, records, outline);
        ASSERT_EQ(rooms.size(), records.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            // The position in the result must equal the id, since expected is indexed the same
            // way.
            ASSERT_EQ(rooms[i]->roomID, static_cast<int>(i)) << "sorted by id";
            EXPECT_EQ(rooms[i]->_gridStructureType, RoomGridStructureType::CompressedList);
            EXPECT_EQ(Describe(*rooms[i]), expected[i]) << "round " << round << " room " << i;
        }
    }
}

TEST(TextureRoomFinderThreaded, LinesAndEdgesBoundRoomsAndRunsContinueAcrossRowEnds) {
    TextureRoomFinder finder;
    const Picture picture({
        "...#..",
        "...#..",
        "######",
        "..#...",
    });
    // The picture is 6 wide. The full row 12 to 17 separates top from bottom, and the line pixels
    // 3, 9 and 20 separate left from right.
    const auto rooms = Find(finder, picture, {Seed(0, 0, 0), Seed(1, 5, 0), Seed(2, 0, 3), Seed(3, 5, 3)}, true);
    ASSERT_EQ(rooms.size(), 4u);
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Describe(*rooms[0]).runs, (Runs{{0, 3}, {6, 3}}));
    EXPECT_EQ(Describe(*rooms[1]).runs, (Runs{{4, 2}, {10, 2}})) << "index 5 and 6 are neighbours only by number";
    EXPECT_EQ(Describe(*rooms[2]).runs, (Runs{{18, 2}}));
    EXPECT_EQ(Describe(*rooms[3]).runs, (Runs{{21, 3}}));
    // Pixels 3 and 9 lie to the right of room 0, and 12 to 14 above it. The crossing at 15 is only
    // diagonal to it and is missing.
    EXPECT_EQ(Describe(*rooms[0]).outline, (std::multiset<int>{3, 9, 12, 13, 14}));
    const RoomBounds& bounds = rooms[0]->bounds;
    EXPECT_EQ(std::tuple(bounds.left, bounds.right, bounds.down, bounds.up), std::tuple(0, 3, 0, 2))
        << "the outline grows the bounds";

    const Picture open({"....", "...."});
    const auto whole = Find(finder, open, {Seed(5, 2, 1)}, false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Describe(*whole[0]).runs, (Runs{{0, 8}})) << "one run over both rows";
    EXPECT_TRUE(whole[0]->_outlineGrids->empty());
}

TEST(TextureRoomFinderThreaded, BadRecordsGiveNoRoomAndTheRestAreBuilt) {
    test::LogCapture log;
    TextureRoomFinder finder;
    const Picture picture({"....", "...."});
    // Has a valid seed but is marked as not to be painted, so it yields neither a room nor an
    // error.
    auto skipped = Seed(1, 1, 0);
    skipped.notPaintCol = 1;
    auto runsOutside = Seed(4, 0, 0);
    runsOutside.useAreaData = 1;
    auto runs = std::make_shared<RoomAreaData>();
    // The picture has 8 pixels, and a run of 3 from index 6 would need indices 6 to 8, one more
    // than there are. The room is given up although its seed is inside.
    runs->datas.push_back({.roomID = 4, .indexList = {6}, .sizeList = {3}});
    // The seed (4, 0) is outside a picture 4 wide, although 4 + 0 * 4 is a valid index.
    // Coordinates must therefore be checked before they are turned into an index.
    std::vector<RoomData> records{Seed(0, 4, 0), skipped, Seed(2, 0, -1), Seed(3, 0, 0), runsOutside};
    // Enough bad seeds that both threads log at once.
    constexpr int kMoreBadSeeds = 400;
    // Alternates between x below 0 and x at or beyond the width, so both sides of the range check
    // are hit.
    for (int i = 0; i < kMoreBadSeeds; ++i)
        records.push_back(Seed(100 + i, i % 2 == 0 ? -1 - i : 4 + i, 0));
    const auto rooms = Find(finder, picture, records, false, runs);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]->roomID, 3);
    // The three are seeds 0 and 2 and the run of room 4.
    EXPECT_EQ(log.errors.size(), 3u + kMoreBadSeeds) << "every seed and run outside the picture";

    EXPECT_TRUE(Find(finder, picture, {}, true).empty());
    EXPECT_TRUE(finder.IsAllFinish());
}

TEST(TextureRoomFinderThreaded, StoredRunsRespectClaimsUnlessTheRoomIsASubColourRoom) {
    TextureRoomFinder finder;
    const Picture picture({"..#.....", "........"});
    auto runs = std::make_shared<RoomAreaData>();
    // Room 0 is filled; room 1 stores runs over a line pixel and over room 0's pixels; room 2 is a sub-colour room
    // whose runs cross room 0 and its own seed.
    runs->datas.push_back({.roomID = 1, .indexList = {0}, .sizeList = {4}});
    runs->datas.push_back({.roomID = 2, .indexList = {9, 12}, .sizeList = {2, 1}});
    auto fromRuns = Seed(1, 3, 0);
    fromRuns.useAreaData = 1;
    // The seed (2, 1) is index 10, inside the stored run that covers 9 and 10. Together with pixel
    // 12 that makes three pixels, not four.
    auto subColour = Seed(2, 2, 1);
    subColour.useAreaData = 1;
    // Parent 0 is a real room id, so zero must not be taken for "no parent".
    subColour.parent = 0;
    // Room 0 fills everything before the others run: a picture this small is claimed within one step, so
    // run room 0 alone first.
    GridFlag flags = picture.Flags();
    finder.StartRun({Seed(0, 0, 0)}, runs, flags, picture.width, picture.height, false);
    finder.WaitForAllFinish();
    std::vector<std::shared_ptr<Room>> first;
    finder.GetResult(first);
    // Clears the finder but not the flags, so the second run still sees the 15 pixels claimed by
    // room 0.
    finder.ClearAll();
    EXPECT_EQ(first[0]->GridCount(), 15);
    finder.StartRun({fromRuns, subColour}, runs, flags, picture.width, picture.height, false);
    finder.WaitForAllFinish();
    std::vector<std::shared_ptr<Room>> rooms;
    finder.GetResult(rooms);
    finder.ClearAll();
    ASSERT_EQ(rooms.size(), 2u);
    // Of the stored pixels 0 to 3, room 0 holds 0 and 1, pixel 2 is a line, and 3 is kept because
    // it is the room's own seed.
    EXPECT_EQ(Describe(*rooms[0]).runs, (std::vector<std::pair<int, int>>{{3, 1}})) << "only its seed is left";
    EXPECT_EQ(Describe(*rooms[1]).runs, (std::vector<std::pair<int, int>>{{9, 2}, {12, 1}}));
    EXPECT_EQ(rooms[1]->GridCount(), 3) << "the seed inside a run counts once";
}

TEST(TextureRoomFinderThreaded, SeedsSharingARegionSplitItAndShareNoPixelButASeed) {
    TextureRoomFinder finder;
    const int w = 300;
    const int h = 300;
    const Picture picture(w, h, std::vector<bool>(static_cast<std::size_t>(w * h), false));
    std::vector<RoomData> records;
    records.reserve(16);
    for (int i = 0; i < 16; ++i)
        records.push_back(Seed(i, (i * 37) % w, (i * 91) % h));
    // How the region is divided depends on the timing of the threads, so the run is repeated and
    // only what holds for any division is checked.
    for (int round = 0; round < 5; ++round) {
        const auto rooms = Find(finder, picture, records, false);
        ASSERT_EQ(rooms.size(), records.size());
        std::vector<int> owners(static_cast<std::size_t>(w * h), 0);
        for (const auto& room : rooms)
            room->ForEachGrid(false, [&](int index) { ++owners[index]; });
        // A seed always belongs to its room, even where another room took it first; nothing else is shared.
        std::set<int> seeds;
        for (const auto& record : records)
            seeds.insert(record.px + record.py * w);
        for (int i = 0; i < w * h; ++i) {
            // No pixel may be left out: the rooms together cover the whole open picture.
            ASSERT_GE(owners[i], 1) << i;
            if (!seeds.contains(i)) ASSERT_EQ(owners[i], 1) << i;
        }
    }
}

TEST(TextureRoomFinderThreaded, ForcedStopEndsTheRunWithPartialRoomsAndTheNextRunIsWhole) {
    TextureRoomFinder finder;
    // The 2,250,000 pixels give the stop a good chance to arrive while rooms are still being
    // filled.
    const int w = 1500;
    const Picture picture(w, w, std::vector<bool>(static_cast<std::size_t>(w * w), false));
    GridFlag flags = picture.Flags();
    finder.StartRun({Seed(0, 0, 0), Seed(1, 3, 3)}, nullptr, flags, w, w, false);
    finder.ForceStopAll();
    // A stop only asks the threads to end, so the wait is still needed before partial rooms are
    // read.
    finder.WaitForAllFinish();
    std::vector<std::shared_ptr<Room>> rooms;
    finder.GetResult(rooms);
    finder.ClearAll();
    // The stop may land before, during or after a fill, so upper bounds are all that can be
    // checked here.
    EXPECT_LE(rooms.size(), 2u);
    int total = 0;
    for (const auto& room : rooms)
        total += room->GridCount();
    // The second seed lies in the first room's region and belongs to its own room as well.
    EXPECT_LE(total, w * w + 1);

    // A complete fill on the same finder shows that the stop does not carry over into the next
    // run.
    const auto whole = Find(finder, picture, {Seed(0, 0, 0)}, false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0]->GridCount(), w * w);
}

TEST(TextureRoomFinderThreaded, QuitJoinsTheThreadsAndLaterRunsDoNothing) {
    TextureRoomFinder finder;
    EXPECT_EQ(finder.GetThreadCount(), TextureRoomFinder::kThreadCount);
    // After this no thread is left to take work, so Find below must come back empty instead of
    // waiting for rooms that nobody builds.
    finder.OnGameQuit();
    const Picture picture({"...."});
    EXPECT_TRUE(Find(finder, picture, {Seed(0, 0, 0)}, false).empty());
    EXPECT_TRUE(finder.IsAllFinish());
}

} // namespace
} // namespace pv
