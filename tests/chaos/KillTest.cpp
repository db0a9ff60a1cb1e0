// SIGKILL at random moments of painting, saving, finishing, downloading and encoding, as a phone ends an app it needs
// the memory of: the game always starts again, every file it wrote reads back, no finished picture is lost and a
// started one keeps at least its last save. CI kills a few times; a long run sets PRISMVALE_CHAOS_SEED and
// PRISMVALE_CHAOS_ROUNDS.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/chaos/ChaosSupport.h"
#include "tests/support/DriveProcess.h"

namespace pv::test {
namespace {

using engine::Json;

// Built into the game (no download), and a gallery picture that is downloaded when opened.
const std::vector<std::string> kBuiltIn = {"mandala_04", "fox_meadow", "quilt_08"};
constexpr const char* kDownloaded = "rosette_01";
// The smallest picture, finished for the encoding of its video.
constexpr const char* kSmall = "fox_meadow";

// In the order that the first rounds take them: a short run sees the costly ones first.
enum class Moment { Saving, Downloading, Encoding, Finishing, Painting, Count };

class Kills : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
    }

    fs::path Data() const { return m_Folder.Path() / "data"; }

    std::unique_ptr<DriveProcess> Start(std::uint64_t seed) {
        auto game = std::make_unique<DriveProcess>(std::vector<std::string>{"--data-dir", Data().string(), "--size",
                                                                            "270x480", "--seed", std::to_string(seed)});
        EXPECT_TRUE(game->Started());
        EXPECT_EQ(game->Try("wait GameMainWindow 90", 600).value("ok", false), true) << "the game did not start";
        game->Do("gone SplashCtrl 30");
        game->Do("step 30");
        // Whatever the kill left, the game reads it without complaint.
        EXPECT_EQ(ErrorLines(Data()), std::vector<std::string>{});
        return game;
    }

    // Opens a picture from home as a player does: a started one through its detail window.
    static bool Open(DriveProcess& game, const std::string& picture) {
        if (!game.Try("open " + picture).value("ok", false)) return false;
        game.Try("step 30");
        if (game.Shown("Panel_PaintDetail")) game.Try("tap Panel_PaintDetail.btn_enter");
        const bool open = game.Try("wait Panel_PaintView 60").value("ok", false) &&
                          game.Try("gone Panel_Loading 30").value("ok", false);
        // The view takes its buttons once it has slid in.
        game.Try("step 90");
        return open;
    }

    // The commands that paint up to `count` rooms not yet painted, the first of which zooms in.
    static std::vector<std::string> PaintCommands(DriveProcess& game, int count) {
        std::vector<std::string> commands;
        for (const Json& room : game.Do("rooms").value("rooms", Json::array())) {
            if (room.value("painted", true) || static_cast<int>(commands.size()) >= count) continue;
            commands.push_back(fmt::format("paint {}", room.value("id", -1)));
            if (commands.size() == 1) commands.insert(commands.end(), {"step 60", "tap Reset", "step 60"});
        }
        return commands;
    }

    // Takes the game to the moment and leaves commands running; the caller kills it somewhere in them.
    void Lead(DriveProcess& game, Moment moment, engine::Random& random,
              const std::map<std::string, PictureRecord>& saved) {
        const auto finished = [&](const std::string& picture) {
            const auto found = saved.find(picture);
            return found != saved.end() && found->second.finished;
        };
        if ((moment == Moment::Encoding || moment == Moment::Finishing) && finished(kSmall)) moment = Moment::Painting;
        switch (moment) {
        case Moment::Painting:
        case Moment::Count:
        case Moment::Saving: {
            std::vector<std::string> open;
            for (const std::string& picture : kBuiltIn)
                if (!finished(picture)) open.push_back(picture);
            if (open.empty()) return;
            ASSERT_TRUE(Open(game, open[random.Below(open.size())]));
            for (const std::string& command : PaintCommands(game, random.Range(3, 30)))
                game.Send(command);
            if (moment == Moment::Saving) game.Send("tap Panel_PaintView.btn_back\nstep 120");
            break;
        }
        case Moment::Downloading:
            game.Send(fmt::format("open {}\nwait Panel_PaintView 60\nstep 60", kDownloaded));
            break;
        case Moment::Finishing: {
            // The last rooms go in while the kill comes: the finish writes the step file, both images and the record.
            ASSERT_TRUE(Open(game, kSmall));
            const auto commands = PaintCommands(game, 1000);
            const std::size_t last = commands.size() - std::min<std::size_t>(commands.size(), 3);
            for (std::size_t i = 0; i < last; ++i)
                game.Try(commands[i]);
            for (std::size_t i = last; i < commands.size(); ++i)
                game.Send(commands[i]);
            game.Send("step 300");
            break;
        }
        case Moment::Encoding: {
            ASSERT_TRUE(Open(game, kSmall));
            for (const std::string& command : PaintCommands(game, 1000))
                game.Try(command);
            if (!game.Try("wait Panel_PaintFinish 30").value("ok", false)) break;
            game.Do("step 700");
            game.Send("tap Panel_PaintFinish.btn_video\nstep 900");
            break;
        }
        }
    }

    // What the save kept must still be there: finished stays finished, progress only grows.
    static void ExpectKept(const std::map<std::string, PictureRecord>& before,
                           const std::map<std::string, PictureRecord>& after) {
        for (const auto& [picture, record] : before) {
            const auto found = after.find(picture);
            ASSERT_NE(found, after.end()) << picture << " is no longer saved";
            if (record.finished) EXPECT_TRUE(found->second.finished) << picture << " is no longer finished";
            EXPECT_GE(found->second.progress, record.progress) << picture << " lost progress";
        }
    }

    ScratchFolder m_Folder{"kills"};
};

TEST_F(Kills, TheGameStartsAgainWithEverySaveWhole) {
    const std::int64_t seed = ChaosSetting("PRISMVALE_CHAOS_SEED", 1);
    const std::int64_t rounds = ChaosSetting("PRISMVALE_CHAOS_ROUNDS", 2);
    engine::Random random(static_cast<std::uint64_t>(seed));
    std::map<std::string, PictureRecord> saved;
    for (std::int64_t round = 0; round < rounds; ++round) {
        // Every kind of moment early on, then at random.
        constexpr int kMoments = static_cast<int>(Moment::Count);
        const auto moment = static_cast<Moment>(round < kMoments ? round : random.Range(0, kMoments));
        SCOPED_TRACE(fmt::format("seed {}, round {}, moment {}", seed, round, static_cast<int>(moment)));
        {
            const auto game = Start(static_cast<std::uint64_t>(seed + round));
            ExpectKept(saved, PictureRecords(Data()));
            Lead(*game, moment, random, saved);
            std::this_thread::sleep_for(std::chrono::milliseconds(random.Range(0, 4000)));
            game->Kill();
        }
        EXPECT_EQ(BrokenFiles(Data()), std::vector<std::string>{});
        const auto now = PictureRecords(Data());
        ExpectKept(saved, now);
        saved = now;
        if (HasFailure()) return;
    }

    // Once more, to the end: every started picture opens with at least the rooms that its record counts.
    const auto game = Start(static_cast<std::uint64_t>(seed + rounds));
    for (const auto& [picture, record] : saved) {
        if (record.finished) continue;
        SCOPED_TRACE(picture);
        ASSERT_TRUE(Open(*game, picture));
        const Json state = game->Do("state");
        EXPECT_GE(state.value("painted", 0) + 0.5, record.progress * state.value("rooms", 0)) << state.dump();
        game->Do("tap Panel_PaintView.btn_back");
        game->Do("gone Panel_PaintView 10");
        game->Do("step 30");
    }
    EXPECT_EQ(game->Quit(), 0);
    EXPECT_EQ(BrokenFiles(Data()), std::vector<std::string>{});
    ExpectKept(saved, PictureRecords(Data()));
}

} // namespace
} // namespace pv::test
