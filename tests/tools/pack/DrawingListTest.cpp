/*
 * Feeds small drawing lists through a temporary file to the list reader, then checks how drawings
 * are grouped into families, spread over the daily pool and merged into the catalogue. The pool
 * test uses FamilyOf to judge the order that OrderDailyPool makes, so a change to the family rule
 * also changes what counts as a clash between days.
 */
#include "tools/pack/DrawingList.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Json.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The test's name and the process id keep tests that run at the same time from sharing a file. The
// stream is a temporary, so the text is flushed and the file closed before the path is returned.
// The caller removes the file.
fs::path WriteList(const std::string& text) {
    const fs::path file =
        fs::temp_directory_path() /
        fmt::format("drawings-{}-{}.txt", ::testing::UnitTest::GetInstance()->current_test_info()->name(), getpid());
    std::ofstream(file) << text;
    return file;
}

TEST(DrawingList, ReadsIdsSourcesCategoriesAndFlags) {
    const fs::path file = WriteList("# a comment\n"
                                    "parrot  animals/birds/parrot.svg  Bird,Animal  builtin   # the best\n"
                                    "\n"
                                    "cake food/cake.svg Food daily setting=table\n");
    std::string error;
    const auto list = ReadDrawingList(file, &error);
    // Removed before the assertion, which would otherwise leave the file behind when it ends the
    // test.
    fs::remove(file);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, "parrot");
    EXPECT_EQ((*list)[0].source, "animals/birds/parrot.svg");
    EXPECT_EQ((*list)[0].categories, (std::vector<std::string>{"Bird", "Animal"}));
    EXPECT_TRUE((*list)[0].builtin);
    EXPECT_FALSE((*list)[0].daily);
    EXPECT_TRUE((*list)[1].daily);
    EXPECT_EQ((*list)[1].setting, "table");
}

TEST(DrawingList, ABadLineNamesItsFileAndLine) {
    // In turn: no categories, a capital in the id, an unknown flag, an id used twice, and builtin
    // together with locked.
    for (const std::string text : {"parrot animals/parrot.svg\n", "Parrot a.svg Bird\n", "parrot a.svg Bird shiny\n",
                                   "parrot a.svg Bird\nparrot b.svg Bird\n", "parrot a.svg Bird builtin locked\n"}) {
        SCOPED_TRACE(text);
        const fs::path file = WriteList(text);
        std::string error;
        EXPECT_FALSE(ReadDrawingList(file, &error));
        fs::remove(file);
        EXPECT_NE(error.find(file.filename().string() + ":"), std::string::npos) << error;
    }
}

// A trailing number goes together with the underscore before it, while a word after the underscore
// stays. An id made only of digits is kept whole, as nothing would be left of it.
TEST(DrawingList, FamiliesAreIdsWithoutTheirNumber) {
    EXPECT_EQ(FamilyOf("mandala_04"), "mandala");
    EXPECT_EQ(FamilyOf("mandala_sun"), "mandala_sun");
    EXPECT_EQ(FamilyOf("glass12"), "glass");
    EXPECT_EQ(FamilyOf("parrot"), "parrot");
    EXPECT_EQ(FamilyOf("2048"), "2048");
}

TEST(DrawingList, TheDailyPoolNeverPutsOneFamilyOnNeighbouringDays) {
    engine::Json pool = engine::Json::array();
    // The largest family has 4 of the 10 places. On a ring, a family can be kept apart only while
    // it fills no more than half of them, here 5.
    for (const char* id : {"mandala_01", "mandala_02", "mandala_03", "quilt_01", "quilt_02", "fox", "owl", "cat",
                           "mandala_04", "tiling_01"}) {
        pool.push_back({{"id", id}});
    }
    OrderDailyPool(pool);
    ASSERT_EQ(pool.size(), 10u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const std::string id = pool[i]["id"];
        ids.insert(id);
        // The modulo also compares the last picture with the first, so the pool can start over
        // without a clash.
        const std::string next = pool[(i + 1) % pool.size()]["id"];
        EXPECT_NE(FamilyOf(id), FamilyOf(next)) << id << " before " << next;
    }
    EXPECT_EQ(ids.size(), 10u) << "every picture stays in the pool once";
}

TEST(DrawingList, DrawingsJoinTheCatalogueUnderTheirCategoryIds) {
    const engine::Json categories = engine::Json::parse(R"([{"id": 2, "name": "Animal"}, {"id": 59, "name": "Bird"}])");
    const engine::Json catalogue =
        engine::Json::parse(R"({"gallery": [{"id": "fox", "categories": [2], "daysAgo": 0}], "daily": []})");
    std::vector<ListedDrawing> drawings;
    // Only bird_7 has the daily flag. It goes to the daily list alone, so the gallery holds fox
    // and bird_0 to bird_6, eight entries.
    for (int i = 0; i < 8; ++i)
        drawings.push_back({fmt::format("bird_{}", i), "b.svg", {"Bird", "Animal"}, false, i == 7, false, ""});
    std::string error;
    const auto joined = WithDrawings(catalogue, categories, drawings, &error);
    ASSERT_TRUE(joined) << error;
    ASSERT_EQ((*joined)["gallery"].size(), 8u);
    // The ids follow the order of the drawing's own category names, Bird before Animal, not the
    // order of the category table.
    EXPECT_EQ((*joined)["gallery"][1]["categories"], engine::Json::parse("[59, 2]"));
    EXPECT_EQ((*joined)["gallery"][1]["daysAgo"], 0);
    // Entry 7 is bird_6, the seventh drawing added; by then the first day's share is used up and
    // the age has moved on to 1.
    EXPECT_EQ((*joined)["gallery"][7]["daysAgo"], 1) << "a few drawings a day";
    ASSERT_EQ((*joined)["daily"].size(), 1u);
    EXPECT_EQ((*joined)["daily"][0]["id"], "bird_7");

    // One unknown category name refuses the whole join, even though the other seven drawings are
    // valid.
    drawings[0].categories = {"Unicorn"};
    EXPECT_FALSE(WithDrawings(catalogue, categories, drawings, &error));
    EXPECT_NE(error.find("Unicorn"), std::string::npos);
}

} // namespace
} // namespace tools
