/*
 * Runs AnalyseRegions on small pictures built in memory, from a line mask and colour rasters, and
 * checks how it numbers the rooms. TwoRooms builds the picture for the three colour tests, which
 * differ only in the two colours and in whether the left room has a sub-colour patch. The last
 * test builds its own mask, to see what becomes of pockets too small to be rooms.
 */
#include "tools/pack/RegionMap.h"

#include <set>

#include <gtest/gtest.h>

#include "tools/pack/ColourSpace.h"

namespace tools {
namespace {

constexpr int kWidth = 96, kHeight = 48;

// Two rooms apart by a line down the middle, in the given colours; the left one may hold a sub-colour patch.
PictureAnalysis TwoRooms(std::uint32_t left, std::uint32_t right, bool leftPatch) {
    // One byte per pixel, row by row: 0 is open and 255 is line.
    std::vector<std::uint8_t> line(std::size_t(kWidth) * kHeight, 0);
    Raster colours(kWidth, kHeight), subs(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The left room is columns 0 to 47, the line is column 48 and the right room is
            // columns 49 to 95.
            const std::uint32_t c = x < kWidth / 2 ? left : right;
            std::uint8_t* p = colours.At(x, y);
            p[0] = std::uint8_t(c >> 16), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c), p[3] = 255;
            if (x == kWidth / 2) line[std::size_t(y) * kWidth + x] = 255;
            if (leftPatch && x >= 8 && x < 24 && y >= 16 && y < 32) {
                std::uint8_t* s = subs.At(x, y);
                s[0] = 0xFF, s[1] = 0xEE, s[2] = 0x00, s[3] = 255;
            }
        }
    }
    RegionOptions options;
    // The patch covers 16 x 16 = 256 pixels, far above this minimum, so it is not dropped for its
    // size.
    options.minSubPixels = 16;
    return AnalyseRegions(kWidth, kHeight, line, colours, &subs, options);
}

TEST(RegionMap, NumberedColoursCloserThanAPlayerCanTellApartShareANumber) {
    const PictureAnalysis analysis = TwoRooms(0xE03030, 0xE43834, false); // about 2 apart
    ASSERT_EQ(analysis.topLevelRooms, 2);
    ASSERT_EQ(analysis.groups.size(), 1u);
    EXPECT_EQ(analysis.groups[0].roomIds.size(), 2u);
    EXPECT_EQ(analysis.rooms[0].colour, analysis.rooms[1].colour);
}

// The colours are close, but only the left room has a patch, so the two cannot share a number.
// Their colours then have to move apart until a player can tell them from each other.
TEST(RegionMap, CloseColoursWithDifferentSubColoursAreSpreadApart) {
    const PictureAnalysis analysis = TwoRooms(0x3060C0, 0x3466C8, true);
    ASSERT_EQ(analysis.topLevelRooms, 2);
    ASSERT_EQ(analysis.groups.size(), 2u);
    EXPECT_GE(DeltaE(analysis.groups[0].colour, analysis.groups[1].colour), kMinColourDeltaE);
    // The two flags add up as 0 or 1 each, so exactly one group carries the sub-colour.
    EXPECT_EQ(analysis.groups[0].subColour.has_value() + analysis.groups[1].subColour.has_value(), 1);
}

TEST(RegionMap, ColoursAlreadyApartKeepTheirOwnValues) {
    const PictureAnalysis analysis = TwoRooms(0xE03030, 0x30B040, false);
    ASSERT_EQ(analysis.groups.size(), 2u);
    // A set, so the order in which the rooms were found does not matter.
    const std::set<std::uint32_t> colours{analysis.rooms[0].colour, analysis.rooms[1].colour};
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0xE03030u, 0x30B040u}));
}

} // namespace
} // namespace tools

namespace tools {
namespace {

TEST(RegionMap, TwoSpecksThatOnlyReachEachOtherBothBecomeLine) {
    // Two 3 x 3 pockets in a solid line, one pixel apart: the first joins the second, which finds no room to join.
    constexpr int kSide = 32;
    std::vector<std::uint8_t> line(std::size_t(kSide) * kSide, 255);
    for (int y = 10; y < 13; ++y) {
        for (int x = 10; x < 13; ++x) {
            line[std::size_t(y) * kSide + x] = 0;
            // The second pocket is columns 14 to 16, which leaves column 13 as the only line
            // between it and columns 10 to 12.
            line[std::size_t(y) * kSide + x + 4] = 0;
        }
    }
    Raster colours(kSide, kSide);
    // Every fourth byte is alpha; the whole raster is made opaque.
    for (std::size_t i = 0; i < colours.rgba.size(); i += 4)
        colours.rgba[i + 3] = 255;
    const PictureAnalysis analysis = AnalyseRegions(kSide, kSide, line, colours, nullptr, RegionOptions{});
    EXPECT_EQ(analysis.topLevelRooms, 0);
    // A pixel counts as line from 128 up, and a negative roomOf means that it is in no room.
    for (std::size_t i = 0; i < line.size(); ++i)
        EXPECT_TRUE(line[i] >= 128 || analysis.roomOf[i] >= 0) << "pixel " << i << " is in no room and not line";
}

} // namespace
} // namespace tools
