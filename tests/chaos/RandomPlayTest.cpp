// Random play over every screen, with the connection to the game's own server failing and coming back: the game
// neither crashes nor logs an error, and the home window is always reachable afterwards; a seed plays the same on a
// loaded machine as on a quiet one, so that a run that fails can be replayed. CI plays one short run; a long run sets
// PRISMVALE_CHAOS_SEED, PRISMVALE_CHAOS_RUNS and PRISMVALE_CHAOS_STEPS.

#include <array>
#include <csignal>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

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
        // What the game says of a reply that the faults cut short or changed is what it should say.
        const engine::Json explained = played.value("faultErrors", engine::Json::object());
        std::vector<std::string> unexpected;
        for (const std::string& line : ErrorLines(data)) {
            bool expected = false;
            for (const auto& [text, times] : explained.items())
                expected = expected || line.find(text) != std::string::npos;
            if (!expected) unexpected.push_back(line);
        }
        EXPECT_EQ(unexpected, std::vector<std::string>{});
        EXPECT_EQ(BrokenFiles(data), std::vector<std::string>{});
    }
}

// The way home when a run ends under a full-screen ad, which holds the back key and every touch as the phone's does:
// its own close button, once the ad lets it be pressed.
TEST(RandomPlay, TheWayHomeLeadsOutOfAFullScreenAd) {
    if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
    ScratchFolder folder("ad-home");
    DriveProcess game({"--data-dir", (folder.Path() / "data").string(), "--size", "270x480", "--seed", "4"});
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do("open mandala_04");
    game.Do("wait Panel_PaintView 60");
    game.Do("gone Panel_Loading 30");
    game.Do("step 90");
    // A room painted first passes the first guide; then the free hints, then a rewarded video for the next.
    const engine::Json rooms = game.Do("rooms").value("rooms", engine::Json::array());
    ASSERT_FALSE(rooms.empty());
    game.Do(fmt::format("paint {}", rooms[0].value("id", -1)));
    game.Do("step 60");
    for (int i = 0; i < 5 && !game.Try("wait TestAd 0").value("ok", false); ++i) {
        game.Do("tap Hint");
        game.Do("step 60");
    }
    ASSERT_TRUE(game.Try("wait TestAd 0").value("ok", false)) << "no ad came";
    game.Do("back");
    game.Do("tap Panel_PaintView.btn_back");
    game.Do("step 30");
    ASSERT_TRUE(game.Shown("Panel_PaintView")) << "the ad let the back key or a touch through";
    const engine::Json home = game.Try("monkey 4 0", 600);
    EXPECT_EQ(home.value("home", false), true) << home.dump();
    EXPECT_EQ(game.Quit(), 0);
}

// What a seeded run did, as the driver answered: the same seed must give the same answer on any machine.
engine::Json PlayOnce(std::int64_t seed, std::int64_t steps, const fs::path& data) {
    DriveProcess game({"--data-dir", data.string(), "--size", "270x480", "--seed", std::to_string(seed)});
    EXPECT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    // Replies that fail, come cut short or a second late from the start: what a slow machine sees differently.
    game.Do("net flaky");
    engine::Json played = game.Try(fmt::format("monkey {} {}", seed, steps), 3600);
    EXPECT_EQ(game.Quit(), 0);
    return played;
}

// A machine under load, for the game started while it lives: the game and two busy processes share one core, so that
// its workers, transfers and server answer late and in other orders than on a quiet machine.
class Load {
public:
    Load() {
        ::sched_getaffinity(0, sizeof(m_Before), &m_Before);
        int core = 0;
        while (core < CPU_SETSIZE && !CPU_ISSET(core, &m_Before))
            ++core;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        // What this thread starts from now on inherits the one core.
        ::sched_setaffinity(0, sizeof(one), &one);
        for (pid_t& busy : m_Busy) {
            busy = ::fork();
            if (busy == 0)
                for (volatile std::uint64_t spin = 0;; spin = spin + 1) {}
        }
    }
    ~Load() {
        for (const pid_t busy : m_Busy) {
            if (busy <= 0) continue;
            ::kill(busy, SIGKILL);
            ::waitpid(busy, nullptr, 0);
        }
        ::sched_setaffinity(0, sizeof(m_Before), &m_Before);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    cpu_set_t m_Before{};
    std::array<pid_t, 2> m_Busy{};
};

TEST(RandomPlay, ASeedPlaysTheSameOnALoadedMachineAsOnAQuietOne) {
    if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
    const std::int64_t seed = ChaosSetting("PRISMVALE_CHAOS_SEED", 11);
    const std::int64_t steps = ChaosSetting("PRISMVALE_CHAOS_STEPS", 60);
    ScratchFolder folder("same-seed");
    const engine::Json quiet = PlayOnce(seed, steps, folder.Path() / "quiet");
    engine::Json loaded;
    {
        const Load load;
        loaded = PlayOnce(seed, steps, folder.Path() / "loaded");
    }
    for (const char* part : {"steps", "actions", "windows", "home", "lastWindows", "errors"})
        EXPECT_EQ(quiet.value(part, engine::Json()), loaded.value(part, engine::Json())) << part;
}

} // namespace
} // namespace pv::test
