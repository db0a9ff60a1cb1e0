// The whole game played through prismvale-drive, as a player with a mouse would: a picture from the home window, its
// loading screen, painting it to the end, the finish window and home again; half a picture kept across a restart.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/play/DriveProgram.h"

namespace pv::test {
namespace {

class JourneyThreaded : public ::testing::Test {
protected:
    // The sanitizer builds do not pack the built-in pictures that an offline game plays.
    void SetUp() override {
        const fs::path share = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale";
        if (!fs::exists(share / "builtin")) GTEST_SKIP() << "this build does not pack the built-in pictures";
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path DataDir() const { return m_Folder / "data"; }
    /// A screenshot, also copied to the folder PRISMVALE_SHOTS names when it is set.
    void Keep(Drive& game, const std::string& name) {
        const fs::path file = m_Folder / (name + ".png");
        game.Do("shot " + file.string());
        if (const char* shots = std::getenv("PRISMVALE_SHOTS"))
            fs::copy_file(file, fs::path(shots) / file.filename(), fs::copy_options::overwrite_existing);
    }
    /// No error line in the runs' log.
    void ExpectCleanLog() {
        std::ifstream log(DataDir() / "game.log");
        for (std::string line; std::getline(log, line);)
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
    /// The player's record of a picture, from the save file the game wrote.
    Json Record(const std::string& picture) {
        std::ifstream file(DataDir() / "PlayerSave" / "PlayerDataProxy.dat");
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const auto save = engine::ParseJson(text);
        if (save && save->contains("myPictures"))
            for (const Json& entry : (*save)["myPictures"])
                if (entry.value("picNameID", "") == picture) return entry;
        return Json::object();
    }

private:
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-journey-{}", ::getpid());
};

TEST_F(JourneyThreaded, APictureOpensPaintsToTheEndAndComesHomeFinished) {
    Drive game(DataDir(), "540x960");
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do("step 60");
    game.Do("open mandala_04");
    game.Do("step 40");
    Keep(game, "journey-loading");
    EXPECT_TRUE(game.Shown("Panel_Loading"));
    EXPECT_FALSE(game.Shown("GameMainWindow"));
    game.Do("wait Panel_PaintView 30");
    game.Do("gone Panel_Loading 10");
    game.Do("step 90");
    Keep(game, "journey-paint");

    game.PaintRooms(game.Rooms());
    EXPECT_EQ(game.Painted(), game.Rooms());
    game.Do("wait Panel_PaintFinish 30");
    game.Do("step 150");
    Keep(game, "journey-finish-card");
    game.Do("step 600");
    Keep(game, "journey-finish-buttons");
    game.Do("tap Panel_PaintFinish.btn_finished");
    game.Do("gone Panel_PaintFinish 10");
    game.Do("step 60");
    Keep(game, "journey-home");
    EXPECT_TRUE(game.Shown("GameMainWindow"));
    EXPECT_FALSE(game.Shown("Panel_PaintView"));
    EXPECT_EQ(game.Quit(), 0);

    EXPECT_EQ(Record("mandala_04").value("isFinished", false), true);
    ExpectCleanLog();
}

TEST_F(JourneyThreaded, HalfAPictureSurvivesClosingTheWindowAndOpensAgainWhereItWasLeft) {
    int painted = 0;
    {
        Drive game(DataDir(), "540x960");
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Open("quilt_08");
        game.PaintRooms(game.Rooms() / 2);
        painted = game.Painted();
        ASSERT_GT(painted, 0);
        game.Do("tap Panel_PaintView.btn_back");
        game.Do("step 15");
        Keep(game, "journey-back-slide");
        game.Do("gone Panel_PaintView 5");
        EXPECT_TRUE(game.Shown("GameMainWindow"));
        EXPECT_EQ(game.Quit(), 0);
    }
    const Json record = Record("quilt_08");
    EXPECT_GT(record.value("paintProgress", 0.0), 0.0);
    EXPECT_EQ(record.value("isFinished", true), false);

    Drive game(DataDir(), "540x960");
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    // A started picture opens its detail window, whose main button goes on painting.
    game.Do("open quilt_08");
    game.Do("wait Panel_PaintDetail 10");
    game.Do("step 60");
    Keep(game, "journey-detail");
    game.Do("tap Panel_PaintDetail.btn_enter");
    game.Do("wait Panel_PaintView 30");
    game.Do("gone Panel_Loading 10");
    game.Do("step 60");
    EXPECT_EQ(game.Painted(), painted);
    EXPECT_EQ(game.Quit(), 0);
    ExpectCleanLog();
}

} // namespace
} // namespace pv::test
