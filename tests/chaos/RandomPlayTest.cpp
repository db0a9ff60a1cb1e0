// Random play over every screen, with the connection to the game's own server failing and coming back: the game
// neither crashes nor logs an error, and the home window is always reachable afterwards; a seed plays the same on a
// loaded machine as on a quiet one, so that a run that fails can be replayed. CI plays one short run; a long run sets
// PRISMVALE_CHAOS_SEED, PRISMVALE_CHAOS_RUNS and PRISMVALE_CHAOS_STEPS.

#include <array>
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/chaos/ChaosSupport.h"
#include "tests/support/DriveProcess.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

// Random play draws nearly every frame it runs, and drawing is most of its time: a small phone plays it the faster.
constexpr const char* kPlaySize = "180x320";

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
        DriveProcess game({"--data-dir", data.string(), "--size", kPlaySize, "--seed", std::to_string(seed)});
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

// The way home from every window that can be on top, in each of its states: the back key, or the top window's own
// back or close button once it lets it be pressed (the driver's `monkey SEED 0` goes home so, after the net is whole).
struct WayHome {
    const char* name;
    /// The phone's profile: empty for the default one, whose ads fill.
    const char* device;
    /// What is played from the home window, after which `top` is the top window.
    std::vector<std::string> play;
    const char* top;
};

// A picture open, its first room painted (which passes the first guide).
std::vector<std::string> Painting(const std::string& picture) {
    return {"open " + picture, "wait Panel_PaintView 60", "gone Panel_Loading 30", "step 90", "paint ROOM", "step 60"};
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

class TheWayHome : public testing::TestWithParam<WayHome> {};

TEST_P(TheWayHome, LeadsHomeFromTheTopWindow) {
    if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
    const WayHome& row = GetParam();
    ScratchFolder folder(fmt::format("way-home-{}", row.name));
    std::vector<std::string> flags = {"--data-dir", (folder.Path() / "data").string(), "--size", "270x480", "--seed",
                                      "4"};
    if (*row.device) {
        const fs::path device = folder.Path() / "device.json";
        std::ofstream(device) << row.device;
        flags.insert(flags.end(), {"--device", device.string()});
    }
    DriveProcess game(flags);
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    for (const std::string& command : row.play) {
        if (command == "paint ROOM" || command == "paint EVERY ROOM") {
            const engine::Json rooms = game.Do("rooms").value("rooms", engine::Json::array());
            ASSERT_FALSE(rooms.empty());
            for (const engine::Json& room : rooms) {
                game.Do(fmt::format("paint {}", room.value("id", -1)));
                if (command == "paint ROOM") break;
            }
            continue;
        }
        // Up to five hints, until one asks for a video.
        if (command == "hint until a video") {
            StepUntil(
                [&] {
                    return game.Try("wait TestAd 0").value("ok", false) ||
                           game.Try("wait Panel_PlayVideoView 0").value("ok", false);
                },
                [&] {
                    game.Do("tap Hint");
                    game.Do("step 60");
                },
                5);
            continue;
        }
        game.Do(command);
    }
    const engine::Json windows = game.Do("state").value("windows", engine::Json::array());
    ASSERT_FALSE(windows.empty());
    if (std::string(row.top) == "TestAd")
        ASSERT_TRUE(game.Try("wait TestAd 0").value("ok", false)) << "no ad came over " << windows.dump();
    else
        ASSERT_EQ(windows.back(), row.top) << windows.dump();
    const engine::Json home = game.Try("monkey 4 0", 600);
    EXPECT_EQ(home.value("home", false), true) << home.dump();
    EXPECT_EQ(home.value("errors", engine::Json::object()), engine::Json::object()) << home.dump();
    EXPECT_EQ(game.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RandomPlay, TheWayHome,
    testing::Values(
        // A picture whose package cannot come: loading, then the error pop-up over the home window.
        WayHome{"Loading", "", {"net down", "open rosette_01", "step 2"}, "Panel_Loading"},
        WayHome{"LoadingFailed",
                "",
                {"net down", "open rosette_01", "wait Panel_CommonErrorView 30"},
                "Panel_CommonErrorView"},
        WayHome{"Painting", "", Painting("mandala_04"), "Panel_PaintView"},
        // The rewarded ad over the paint view holds the back key and every touch, as the phone's does; its own
        // close button once the ad lets it be pressed.
        WayHome{"RewardedAd", "",
                Then(Painting("mandala_04"), {"hint until a video", "back", "tap Panel_PaintView.btn_back", "step 30"}),
                "TestAd"},
        // With no ad to fill, the game's own video holds the screen over the paint view until its countdown ends.
        WayHome{"HouseVideo", R"({"rewarded": false, "interstitial": false})",
                Then(Painting("mandala_04"), {"hint until a video", "step 40"}), "Panel_PlayVideoView"},
        // The picture's last room (of one with few): the finish window while it plays, and once its buttons are in.
        WayHome{"Finishing", "",
                Then(Painting("fox_meadow"), {"paint EVERY ROOM", "wait Panel_PaintFinish 30", "step 30"}),
                "Panel_PaintFinish"},
        WayHome{"Finished", "",
                Then(Painting("fox_meadow"), {"paint EVERY ROOM", "wait Panel_PaintFinish 30", "step 750"}),
                "Panel_PaintFinish"}),
    [](const testing::TestParamInfo<WayHome>& info) { return std::string(info.param.name); });

// What a seeded run did, as the driver answered: the same seed must give the same answer on any machine.
engine::Json PlayOnce(std::int64_t seed, std::int64_t steps, const fs::path& data) {
    DriveProcess game({"--data-dir", data.string(), "--size", kPlaySize, "--seed", std::to_string(seed)});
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
