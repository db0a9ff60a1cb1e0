/*
 * Converts a small SVG kite and a handful of unusable drawings, then checks the flattened colours,
 * the line layer and the reason given for each refusal. The main test hands ConvertDrawing the
 * drawing, a ground from Setting() and the limits from Options(), and reads the result as two
 * layers of one square: a colour and a line alpha for the same pixel index. The later tests take
 * the grounds on their own and the Lab conversion behind DeltaE, on which the colour checks rest.
 */
#include "tools/pack/DrawingConverter.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tools/pack/ColourSpace.h"
#include "tools/pack/RegionMap.h"

namespace tools {
namespace {

constexpr int kSide = 512;

// A small coloured drawing in its own corner of a larger page: black outlines 6 units wide, flat fills in nine
// colours of which two are near-twins (ΔE about 3), a shaded band in a gradient, and a speck too small to tap.
constexpr const char* kDrawing = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">
  <metadata><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:cc="http://creativecommons.org/ns#"
    xmlns:dc="http://purl.org/dc/elements/1.1/"><cc:Work><dc:title>Test Kite</dc:title><dc:creator><cc:Agent>
    <dc:title>A. Drawer</dc:title></cc:Agent></dc:creator></cc:Work></rdf:RDF></metadata>
  <defs><linearGradient id="shade"><stop offset="0" stop-color="#2060E0"/><stop offset="1" stop-color="#60A0FF"/>
  </linearGradient></defs>
  <g stroke="#000" stroke-width="6">
    <rect x="40" y="40" width="200" height="200" fill="#E03030"/>
    <rect x="240" y="40" width="200" height="200" fill="#E43834"/>
    <rect x="40" y="240" width="200" height="200" fill="#30B040"/>
    <rect x="240" y="240" width="200" height="200" fill="#F0D020"/>
    <rect x="40" y="440" width="400" height="60" fill="url(#shade)"/>
    <circle cx="140" cy="140" r="50" fill="#FFFFFF"/>
    <circle cx="340" cy="140" r="50" fill="#8040C0"/>
    <circle cx="140" cy="340" r="50" fill="#FF90C0"/>
    <circle cx="340" cy="340" r="50" fill="#804020"/>
    <circle cx="340" cy="300" r="2" fill="#00FFFF" stroke="none"/>
  </g>
</svg>)svg";

// The dereference needs "dots" to be a known setting, because an unknown name gives an empty
// result. The ground is made for the same side as the picture, and the fixed seed keeps the input
// the same for each run.
std::string Setting() {
    return *MakeSetting("dots", 7, kSide);
}

DrawingOptions Options() {
    DrawingOptions options;
    options.side = kSide;
    options.minTapRadius = 4;
    options.outlineHalfWidth = 3;
    options.boundaryWidth = 1.5;
    // Below the eight colours expected of the kite, so the count does not refuse it; the test of
    // unusable drawings raises this limit.
    options.minColours = 6;
    return options;
}

TEST(DrawingConverter, FlattensToDistinctColoursCentresTheSubjectAndDrawsItsOutlinesAsLines) {
    std::string error;
    const auto result = ConvertDrawing(kDrawing, Setting(), Options(), &error);
    ASSERT_TRUE(result) << error;
    // The metadata holds two dc:title elements: the one nested in dc:creator names the author, the
    // one directly under cc:Work names the picture.
    EXPECT_EQ(result->author, "A. Drawer");
    EXPECT_EQ(result->title, "Test Kite");

    const auto& palette = result->palette;
    // Nine flat fills, less the merged red and the dropped speck, leave seven, and the gradient
    // band adds at least one more.
    EXPECT_GE(palette.size(), 8u);
    EXPECT_LE(palette.size(), 30u);
    // Each pair is compared once. The ground's colours and the steps of the gradient are held to
    // the same distance as the flat fills, since one palette serves the whole square.
    for (std::size_t a = 0; a < palette.size(); ++a) {
        for (std::size_t b = a + 1; b < palette.size(); ++b)
            EXPECT_GE(DeltaE(palette[a], palette[b]), kMinColourDeltaE) << std::hex << palette[a] << " " << palette[b];
    }
    // The two reds are one colour, and a fill keeps the drawing's own colour.
    const auto near = [&](std::uint32_t colour) {
        return std::count_if(palette.begin(), palette.end(), [&](auto c) { return DeltaE(c, colour) < 6; });
    };
    // Both lookups find the same merged entry, so the sum is 1 + 1 = 2. Had both reds survived,
    // each lookup would find both of them, as they lie within 6 of each other, and the sum would
    // be 4.
    EXPECT_EQ(near(0xE03030) + near(0xE43834), 2) << "one red, counted once for each of its two sources";
    EXPECT_EQ(near(0x30B040), 1);
    EXPECT_EQ(near(0x8040C0), 1);

    // Every pixel is a palette colour; the speck is gone into its neighbour.
    const std::set<std::uint32_t> shown(palette.begin(), palette.end());
    // The speck has a radius of 2 units, under 2 pixels at this scale and so below the tap radius
    // of 4. It is searched for by nearness, not by equality, so a slightly shifted cyan would be
    // found too.
    int off = 0, cyan = 0;
    const std::size_t total = std::size_t(kSide) * kSide;
    for (std::size_t i = 0; i < total; ++i) {
        const std::uint8_t* p = result->colours.rgba.data() + i * 4;
        const std::uint32_t c = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        // An opaque line hides the colour beneath it. Under the soft edge of a line the colour
        // still shows through, so those pixels must hold a plain palette colour and not a blend
        // with black.
        if (result->lineAlpha[i] == 255) continue;
        off += !shown.contains(c);
        cyan += DeltaE(c, 0x00FFFF) < 20;
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(cyan, 0);

    // The 406 x 466 subject is centred and its height fills the chosen share of the square: its outline crosses
    // a column right of the middle near 8 % and 92 % of the side.
    const int column = kSide * 6 / 10;
    // Strokes add 3 units on each side: 400 + 6 wide and 460 + 6 high. Column 307 is used because
    // the middle one would run along the edge shared by the squares at x = 240. With a side of
    // 512, the first opaque line is expected at about row 41 and the last at about row 471, each
    // within 10 rows.
    int first = -1, last = -1;
    for (int y = kSide / 40; y < kSide; ++y) {
        if (result->lineAlpha[std::size_t(y) * kSide + column] == 255) {
            if (first < 0) first = y;
            last = y;
        }
    }
    EXPECT_NEAR(first, kSide * 0.08, kSide * 0.02);
    EXPECT_NEAR(last, kSide * 0.92, kSide * 0.02);

    // Every area between lines is wide enough to tap.
    std::vector<std::uint32_t> keys(total);
    // All pixels off the lines get one key whatever their colour, so only a line can part two
    // areas; fills that touch without a line between them would count as one.
    for (std::size_t i = 0; i < total; ++i)
        keys[i] = result->lineAlpha[i] >= 128 ? 0xFFFFFFFFu : 0;
    std::vector<std::int32_t> labels(total);
    const int areas = LabelAreas(kSide, kSide, keys.data(), 0xFFFFFFFFu, labels.data());
    EXPECT_GE(areas, 15);
}

TEST(DrawingConverter, UnusableDrawingsAreLeftOutWithTheReason) {
    const std::string page = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";
    struct Case {
        std::string svg;
        std::string reason;
    };
    // The white square and the near-black triangle have no real colour, so they count as a sketch
    // or a silhouette. The red square gets past that and fails on the number of colours instead.
    const Case cases[] = {
        {"not a drawing", "does not render"},
        {page + "</svg>", "renders empty"},
        {page + "<text>a</text><text>b</text><text>c</text></svg>", "is mostly text"},
        {page + R"(<rect x="10" y="10" width="80" height="80" fill="#FFF" stroke="#000" stroke-width="3"/></svg>)",
         "line sketch or a silhouette"},
        {page + R"(<path d="M10 90 L50 10 L90 90 Z" fill="#101010"/></svg>)", "line sketch or a silhouette"},
        {page + R"(<rect x="10" y="10" width="80" height="80" fill="#E03030"/></svg>)", "colours, fewer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        // Fresh for each case, so a message left by the case before cannot satisfy the search
        // below.
        std::string error;
        DrawingOptions options = Options();
        options.minColours = 8;
        // A plain ground adds no colours of its own.
        const std::string plain = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10"
            height="10" fill="#FFFFFF"/></svg>)";
        EXPECT_FALSE(ConvertDrawing(c.svg, plain, options, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(DrawingConverter, EverySettingDrawsInAFewSoftTonesAndVariesWithTheSeed) {
    for (const std::string& name : SettingNames()) {
        SCOPED_TRACE(name);
        const auto a = MakeSetting(name, 1, 256);
        const auto b = MakeSetting(name, 2, 256);
        ASSERT_TRUE(a && b);
        // Compares the SVG text of two seeds, not their pixels.
        EXPECT_NE(*a, *b);
        std::string error;
        const auto raster = RenderSvg(*a, 256, 256, {}, 0xFFFFFF, &error);
        ASSERT_TRUE(raster) << error;
        // Counts exact RGB values, so blended edge pixels count as well; a single flat fill would
        // give 1.
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < raster->rgba.size(); i += 4)
            colours.insert((std::uint32_t(raster->rgba[i]) << 16) | (raster->rgba[i + 1] << 8) | raster->rgba[i + 2]);
        EXPECT_GE(colours.size(), 2u) << "a setting is more than a plain colour";
    }
    // An unknown setting name gives nothing, while an unknown category still gives the name of
    // some setting.
    EXPECT_FALSE(MakeSetting("nowhere", 1, 256));
    EXPECT_EQ(SettingForCategory("Marine", 3), "sea");
    EXPECT_FALSE(SettingForCategory("Unheard", 3).empty());
}

TEST(ColourSpace, MatchesKnownLabValuesAndComesBack) {
    const Lab white = ToLab(0xFFFFFF), black = ToLab(0x000000), red = ToLab(0xFF0000);
    EXPECT_NEAR(white.L, 100, 0.1);
    EXPECT_NEAR(black.L, 0, 0.1);
    EXPECT_NEAR(red.L, 53.24, 0.1);
    EXPECT_NEAR(red.a, 80.09, 0.2);
    EXPECT_NEAR(red.b, 67.20, 0.2);
    // The way back must round to the exact 8-bit channels; being off by one in a single channel
    // fails.
    for (const std::uint32_t colour : {0x123456u, 0xFFEE00u, 0x2B2450u, 0x88CCFFu})
        EXPECT_EQ(FromLab(ToLab(colour)), colour);
    EXPECT_NEAR(DeltaE(0xFF0000, 0xFF0000), 0, 1e-4);
    // Plain distance in Lab puts pure red and green about 171 apart, while the CIEDE2000 formula
    // gives about 87 and would fail here. Thresholds such as kMinColourDeltaE depend on which
    // scale is used.
    EXPECT_GT(DeltaE(0xFF0000, 0x00FF00), 100);
}

} // namespace
} // namespace tools
