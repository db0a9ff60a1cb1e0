/*
 * Packs small pictures written to a temporary folder and checks what comes back out. One test
 * follows a drawing through LoadPictureSpec and PackPicture, then decodes the written package with
 * the game's ImageDataParser and compares its rooms, pixel runs and colour groups with the shapes
 * in the SVG. The other hands in sources that cannot be used and checks that the error names the
 * file and the reason. Both depend on the fixture, which sets up the folder before each test and
 * removes it afterwards.
 */
#include "tools/pack/PicturePacker.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "game/paint/package/ImageDataParser.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Gives the running test a folder of its own, so that no test finds another's files.
class PicturePackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id are both in the folder's name, so tests run side by
        // side in several processes do not share one.
        m_Dir = fs::temp_directory_path() /
                fmt::format("pack-{}-{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(), getpid());
        // A run that died before TearDown may have left a folder of the same name; its files would
        // otherwise mix with the new ones.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is handed out. A file of the same name is replaced.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(m_Dir / name) << text;
        return m_Dir / name;
    }

    fs::path m_Dir;
};

// 256 x 256: a sky, two red boxes, a green disc with a yellow dot that has no outline, and a speck too small to tap.
constexpr const char* kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" stroke="#000"
    stroke-width="4">
  <rect x="0" y="0" width="256" height="256" fill="#88CCFF"/>
  <rect x="16" y="16" width="60" height="60" fill="#FF0000"/>
  <rect x="180" y="16" width="60" height="60" fill="#FF0000"/>
  <circle cx="128" cy="160" r="60" fill="#33AA33"/>
  <circle class="sub" cx="150" cy="160" r="12" fill="#FFEE00"/>
  <circle cx="128" cy="40" r="4" fill="#FFFFFF"/>
</svg>)";

TEST_F(PicturePackerTest, RoomsGroupsSubColourRoomsAndMergedSpecksReachThePackage) {
    const fs::path svg = Write("scene.svg", kDrawing);
    // The record stands beside the drawing under the same base name; the load below is given only
    // the drawing's path.
    Write("scene.yaml", "category: Test\n");
    std::string error;
    auto spec = LoadPictureSpec(svg, &error);
    ASSERT_TRUE(spec) << error;
    // The same size as the viewBox, so one SVG unit is one pixel and the coordinates below can be
    // read straight off the drawing.
    spec->width = spec->height = 256;
    PictureOutputs outputs;
    outputs.package = m_Dir / "scene.npic";
    outputs.thumbnailDir = m_Dir;
    const auto summary = PackPicture(*spec, svg, outputs, RegionOptions{}, &error);
    ASSERT_TRUE(summary) << error;
    EXPECT_EQ(summary->rooms, 4); // sky, two boxes, disc; the speck joined a neighbour
    EXPECT_EQ(summary->subRooms, 1);
    EXPECT_EQ(summary->merged, 1);
    // Sky, red and green. The dot's yellow is a sub-colour of the disc and the speck's white went
    // with its room, so neither counts.
    EXPECT_EQ(summary->colours, 3);
    EXPECT_TRUE(fs::exists(m_Dir / "scene.png") && fs::exists(m_Dir / "scene_color.png"));

    const auto bytes = engine::ReadFile(outputs.package);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE((*bytes)[0] & 0x02) << "packages are scrambled";
    const auto data = pv::ImageDataParser::ToImageData(*bytes);
    ASSERT_TRUE(data && data->roomAreaDataBytes && data->metaData.roomDatas && data->metaData.roomGroupsData);
    const auto& rooms = *data->metaData.roomDatas;
    // The four top-level rooms and the one sub-colour room share a single list.
    ASSERT_EQ(rooms.size(), 5u);
    const auto runs = pv::ImageDataParser::RoomAreaDataFromBytes(*data->roomAreaDataBytes);
    ASSERT_TRUE(runs);

    // The disc's number sits at its deepest point, left of the dot; rows count from the bottom.
    const auto disc = std::find_if(rooms.begin(), rooms.end(), [](auto& r) { return r.G == 0xAA && r.parent < 0; });
    ASSERT_NE(disc, rooms.end());
    // The disc's outline ends at x = 128 - 58 = 70 and the dot begins at 150 - 12 = 138. The
    // widest circle between them has its centre at (70 + 138) / 2 = 104 and a radius of 34, hence
    // also the lower bound of 30 on pr.
    EXPECT_NEAR(disc->px, 104, 8);
    EXPECT_NEAR(disc->py, 255 - 160, 8);
    EXPECT_GE(disc->pr, 30);
    const auto dot = std::find_if(rooms.begin(), rooms.end(), [](auto& r) { return r.parent >= 0; });
    ASSERT_NE(dot, rooms.end());
    EXPECT_EQ(dot->parent, disc->id);
    EXPECT_GT(dot->id, disc->id) << "a sub-colour room comes after its parent, so its pixels keep its id";
    EXPECT_EQ(dot->useAreaData, 1);
    EXPECT_EQ((std::array{dot->R, dot->G, dot->B}), (std::array{0xFF, 0xEE, 0x00}));

    // The speck's pixels are stored with the sky (its nearest colour), whose seed is elsewhere.
    const int speck = 128 + (255 - 40) * 256;
    // Each indexList entry is the first pixel of a run and the matching sizeList entry its length,
    // so the end is exclusive. The speck's centre at (128, 40) is in row 215 from the bottom,
    // which makes its index 128 + 215 * 256 = 55168.
    const auto holder = std::find_if(runs->datas.begin(), runs->datas.end(), [&](const pv::RoomAreaRawData& d) {
        for (std::size_t i = 0; i < d.indexList.size(); ++i) {
            if (speck >= d.indexList[i] && speck < d.indexList[i] + d.sizeList[i]) return true;
        }
        return false;
    });
    ASSERT_NE(holder, runs->datas.end());
    // Blue alone tells the sky apart: the boxes and the dot have 0x00 there and the disc 0x33.
    EXPECT_EQ(rooms[std::size_t(holder->roomID)].B, 0xFF) << "the speck joined the sky";

    // One group for both boxes; the disc's group carries the dot's colour as its second colour.
    const auto& groups = *data->metaData.roomGroupsData;
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].roomIds.size(), 2u) << "the group with more rooms comes first";
    // Looked up by the disc's room id, because the two groups with a single room may come in
    // either order.
    const auto discGroup = std::find_if(groups.begin(), groups.end(), [&](auto& g) {
        return std::find(g.roomIds.begin(), g.roomIds.end(), disc->id) != g.roomIds.end();
    });
    ASSERT_NE(discGroup, groups.end());
    EXPECT_EQ((std::array{discGroup->SR, discGroup->SG, discGroup->SB}), (std::array{0xFF, 0xEE, 0x00}));
}

TEST_F(PicturePackerTest, UnusableSourcesAreErrorsThatNameTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    // Each row is a file's name, its contents and words that the error has to contain.
    const Case cases[] = {
        {"nocategory.yaml", "pattern: mandala\n", "no category"},
        {"nodrawing.yaml", "category: Test\n", "neither a drawing nor a pattern"},
        {"unknown.yaml", "category: Test\npattern: spirals\n", "unknown pattern 'spirals'"},
        {"layout.yaml", "category: Test\npattern: landscape\nlayout: volcano\n", "unknown landscape layout 'volcano'"},
        {"missing.yaml", "category: Test\ndrawing: nowhere.svg\n", "cannot read the drawing"},
        {"badlines.yaml", "category: Test\npattern: mandala\nlines: custom\n", "lineColour"},
        {"broken.yaml", "category: [Test\n", "broken.yaml"},
        {"Upper.yaml", "category: Test\npattern: mandala\n", "not a picture id"},
        {"notes.txt", "hello", "a .yaml record or an .svg drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path source = Write(c.file, c.text);
        std::string error;
        EXPECT_FALSE(LoadPictureSpec(source, &error));
        // The full path must be there as well as the reason. For broken.yaml the reason looked for
        // is the file's own name, so the parser's wording is left open.
        EXPECT_NE(error.find(source.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }

    // A drawing that does not draw, and one with nothing to paint, fail when packed.
    for (const char* text : {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", "this is not svg"}) {
        const fs::path svg = Write("broken.svg", text);
        std::string error;
        auto spec = LoadPictureSpec(svg, &error);
        // Loading may already refuse the drawing. Its error must then name the file, and there is
        // no spec to pack.
        if (!spec) {
            EXPECT_NE(error.find(svg.string()), std::string::npos) << error;
            continue;
        }
        // No record gives this drawing a category, so one is filled in here and the drawing itself
        // is what packing has to fail on.
        spec->category = "Test";
        EXPECT_FALSE(PackPicture(*spec, svg, {}, RegionOptions{}, &error));
        EXPECT_NE(error.find(svg.string()), std::string::npos) << error;
    }
}

} // namespace
} // namespace tools
