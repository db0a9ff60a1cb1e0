// Random play over every screen, with the connection to the game's own server failing and coming back: the game
// neither crashes nor logs an error, and the home window is always reachable afterwards. CI plays one short run; a
// long run sets PRISMVALE_CHAOS_SEED, PRISMVALE_CHAOS_RUNS and PRISMVALE_CHAOS_STEPS.

#include <gtest/gtest.h>

#include "tests/chaos/ChaosSupport.h"
#include "tests/support/DriveProcess.h"

namespace pv::test {
namespace {

TEST(RandomPlay, SeededPlayEndsAtHomeWithACleanLog) {
    if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
    const std::int64_t first = ChaosSetting("PRISMVALE_CHAOS_SEED", 1);
    const std::int64_t runs = ChaosSetting("PRISMVALE_CHAOS_RUNS", 1);
    const std::int64_t steps = ChaosSetting("PRISMVALE_CHAOS_STEPS", 40);
    for (std::int64_t seed = first; seed < first + runs; ++seed) {
        SCOPED_TRACE(fmt::format("seed {}", seed));
        ScratchFolder folder(fmt::format("random-play-{}", seed));
        const fs::path data = folder.Path() / "data";
        // No --offline: the game serves itself, through the tap that `net` turns into a poor connection.
        DriveProcess game({"--data-dir", data.string(), "--size", "360x640", "--seed", std::to_string(seed)});
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        const engine::Json played = game.Try(fmt::format("monkey {} {}", seed, steps), 3600);
        EXPECT_EQ(played.value("home", false), true) << played.dump();
        EXPECT_EQ(played.value("steps", 0), steps) << played.dump();
        EXPECT_EQ(played.value("errors", engine::Json::object()), engine::Json::object()) << played.dump();
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(ErrorLines(data), std::vector<std::string>{});
        EXPECT_EQ(BrokenFiles(data), std::vector<std::string>{});
    }
}

} // namespace
} // namespace pv::test
