// The near-twin measure: one design in other colours is a twin, another design in the same colours is not, and a
// member of one family is held to a nearer likeness.

#include "tools/pack/Likeness.h"

#include <gtest/gtest.h>

namespace {

using tools::Compare;
using tools::GlanceOf;
using tools::Pixels;

// A 64 x 64 picture: a disc of `ink` on `paper` at (cx, cy), or a bar across it when `bar`.
Pixels Shape(double cx, double cy, std::uint32_t ink, std::uint32_t paper, bool bar = false) {
    Pixels pixels{64, 64, {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = bar ? (y > 26 && y < 38) : (x - cx) * (x - cx) + (y - cy) * (y - cy) < 14 * 14;
            pixels.argb.push_back(0xFF000000u | (inside ? ink : paper));
        }
    }
    return pixels;
}

TEST(Likeness, OneDesignInOtherColoursIsATwinAndAnotherDesignIsNot) {
    const auto line = Shape(32, 32, 0x202020, 0xFFFFFF);
    const auto red = GlanceOf("red", "red", line, Shape(32, 32, 0xD02020, 0xF8F0E0));
    const auto blue = GlanceOf("blue", "blue", line, Shape(32, 32, 0x2040C0, 0xE0F0F8));
    const auto bar =
        GlanceOf("bar", "bar", Shape(0, 0, 0x202020, 0xFFFFFF, true), Shape(0, 0, 0xD02020, 0xF8F0E0, true));
    const auto moved = GlanceOf("moved", "moved", Shape(16, 16, 0x202020, 0xFFFFFF), Shape(16, 16, 0xD02020, 0xF8F0E0));

    const auto recoloured = Compare(red, blue);
    EXPECT_GT(recoloured.layout, 0.95);
    EXPECT_GT(recoloured.deltaE, 10);
    EXPECT_TRUE(recoloured.twin);
    EXPECT_FALSE(Compare(red, bar).twin);
    EXPECT_LT(Compare(red, bar).layout, 0.5);
    EXPECT_FALSE(Compare(red, moved).twin) << "the same shape elsewhere is another composition";

    const auto pool = tools::NearTwins({red, blue, bar, moved});
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0].first, "blue");
    EXPECT_EQ(pool[1].second, std::vector<std::string>{"blue"});
}

TEST(Likeness, AFamilyIsHeldToANearerLikeness) {
    // Half the disc moved: alike, not one design.
    const auto a = GlanceOf("a", "a", Shape(32, 32, 0x202020, 0xFFFFFF), Shape(32, 32, 0xD02020, 0xF8F0E0));
    const auto b = GlanceOf("b", "b", Shape(32, 24, 0x202020, 0xFFFFFF), Shape(32, 24, 0x2040C0, 0xE0F0F8));
    const auto strangers = Compare(a, b);
    ASSERT_GT(strangers.layout, 0.62);
    ASSERT_LT(strangers.layout, 0.85);
    ASSERT_GT(strangers.deltaE, 21);
    EXPECT_FALSE(strangers.twin);
    auto kinA = a, kinB = b;
    kinA.family = kinB.family = "pattern rosette";
    EXPECT_TRUE(Compare(kinA, kinB).twin);
}

} // namespace
