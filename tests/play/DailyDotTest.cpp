// The daily tab's red dot through whole runs of the game against its own content server: it shows at the first start
// of a day, goes once the player has seen today's picture, stays away for the rest of that day and is back at the
// first start of the next. While it shows, home at rest redraws only the dot's square and the sky, at their rate.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/play/DriveProgram.h"

namespace pv::test {
namespace {

constexpr const char* kDot = "navigateItem_Daily/Icons/RedDot";

class DailyDotThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(PackedShare() / "builtin"))
            GTEST_SKIP() << "this build does not pack the content server's pictures";
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path DataDir() const { return m_Folder / "data"; }

    /// A run against the game's own server, at home with the splash gone and the daily feed asked for.
    std::unique_ptr<Drive> Start() {
        auto game = std::make_unique<Drive>(DataDir(), "540x960", std::vector<std::string>{});
        EXPECT_TRUE(game->Started());
        game->Do("wait GameMainWindow 60");
        game->Do("gone SplashCtrl 30");
        game->Do("step 120");
        return game;
    }
    static bool DotShown(Drive& game) { return !game.Node(kDot).is_null(); }

    /// Makes the day the dot was last shown an earlier one, as the next day's first start finds it.
    void StoreAnEarlierDay() {
        const fs::path file = DataDir() / "prefs.json";
        std::ifstream in(file);
        auto prefs = engine::ParseJson(std::string{std::istreambuf_iterator<char>(in), {}});
        ASSERT_TRUE(prefs && prefs->contains("__LastShowDailyRedPointDate"));
        (*prefs)["__LastShowDailyRedPointDate"] = "2000-1-1";
        std::ofstream(file) << prefs->dump();
    }

private:
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-daily-dot-{}", ::getpid());
};

TEST_F(DailyDotThreaded, TheDotGoesWhenTodayIsSeenAndIsBackAtTheNextDaysFirstStart) {
    {
        auto game = Start();
        EXPECT_TRUE(DotShown(*game));
        game->Do("tap navigateItem_Daily");
        game->Do("wait DailyBigPicItem 10");
        game->Do("step 120");
        EXPECT_FALSE(DotShown(*game));
        EXPECT_EQ(game->Quit(), 0);
    }
    {
        auto game = Start();
        EXPECT_FALSE(DotShown(*game)) << "the same day's second start";
        EXPECT_EQ(game->Quit(), 0);
    }
    StoreAnEarlierDay();
    {
        auto game = Start();
        EXPECT_TRUE(DotShown(*game)) << "the next day's first start";
        EXPECT_EQ(game->Quit(), 0);
    }
}

TEST_F(DailyDotThreaded, HomeAtRestWithTheDotRedrawsOnlyItsStepsInPart) {
    auto game = Start();
    ASSERT_TRUE(DotShown(*game));
    game->Do("step 480");
    game->Do("stats");
    game->Do("step 120");
    const Json stats = game->Do("stats");
    // Two seconds: the dot and the sky step twelve times a second each, in the same frames, and only their parts draw.
    EXPECT_LE(stats["presented"].get<int>(), 36);
    EXPECT_EQ(stats["partial"], stats["presented"]);
    EXPECT_LT(stats["screensDrawn"].get<double>(), 12.0);
    EXPECT_EQ(game->Quit(), 0);
}

TEST_F(DailyDotThreaded, TodaysPicturesAreMarkedNewInThePlayersLanguageOnBothTabs) {
    Drive game(DataDir(), "540x960", {"--language", "German"});
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do("step 120");
    const Json gallery = game.Node("GalleryMainListItem0/Root/Tags/New/Text");
    ASSERT_FALSE(gallery.is_null()) << "today's pictures lead the gallery";
    EXPECT_EQ(gallery.value("text", ""), "NEU");
    game.Do("tap navigateItem_Daily");
    game.Do("wait DailyBigPicItem 10");
    game.Do("step 60");
    const Json daily = game.Node("DailyBigListItem0/Root/Tags/New/Text");
    ASSERT_FALSE(daily.is_null());
    EXPECT_EQ(daily.value("text", ""), "NEU");
    EXPECT_EQ(game.Quit(), 0);
}

} // namespace
} // namespace pv::test
