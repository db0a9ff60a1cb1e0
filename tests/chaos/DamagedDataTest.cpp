// A data folder of a played game in which one folder or file has been replaced by something else: a file where a
// folder was, a folder where a file was, an empty file, random bytes, a truncated copy or a huge file. The game starts
// and reaches home, keeps or sets aside what it cannot read, and loses nothing else. CI damages the save folders, the
// phone's folder, the lock and the certificate, and one target of each kind; PRISMVALE_CHAOS_DAMAGE=all damages every
// folder and file the game wrote, in every way.

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "tests/chaos/ChaosSupport.h"
#include "tests/support/DriveProcess.h"

namespace pv::test {
namespace {

using engine::Json;

enum class Damage { File, Folder, Empty, Noise, Truncated, Huge };

constexpr std::array kDamageNames = {"a file",       "a folder",         "an empty file",
                                     "random bytes", "a truncated copy", "a huge file"};
// Larger than any reader may take in whole; sparse, so it costs no disk.
constexpr std::uintmax_t kHugeBytes = std::uintmax_t{3} << 30;
// Built into the game: one started, one finished.
constexpr const char* kStarted = "mandala_04";
constexpr const char* kFinished = "fox_meadow";

struct Case {
    fs::path target; // relative to the data folder
    Damage damage;
};

std::string Describe(const Case& c) {
    return fmt::format("{} replaced by {}", c.target.string(), kDamageNames[static_cast<std::size_t>(c.damage)]);
}

std::vector<std::string> Flags(const fs::path& data) {
    return {"--data-dir", data.string(), "--size", "270x480", "--seed", "3"};
}

// Plays a fresh game once: a picture started and left, one finished, then closed; every file written is whole.
class DamagedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HasPackedContent()) return;
        s_Played = std::make_unique<ScratchFolder>("damaged-data-played");
        const fs::path data = s_Played->Path() / "data";
        DriveProcess game(Flags(data));
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 90", 600);
        game.Do("gone SplashCtrl 30");
        for (const char* picture : {kFinished, kStarted}) {
            game.Do(fmt::format("open {}", picture));
            game.Do("wait Panel_PaintView 60");
            game.Do("gone Panel_Loading 30");
            game.Do("step 90");
            int painted = 0;
            for (const Json& room : game.Do("rooms").value("rooms", Json::array())) {
                if (picture == kStarted && painted == 6) break;
                if (game.Try(fmt::format("paint {}", room.value("id", -1))).value("ok", false)) ++painted;
            }
            if (picture == kFinished) {
                // Its buttons come once the finish has played.
                game.Do("wait Panel_PaintFinish 30");
                game.Do("step 800");
                game.Do("tap Panel_PaintFinish.btn_finished");
                game.Do("gone Panel_PaintFinish 10");
            } else {
                game.Do("tap Panel_PaintView.btn_back");
                game.Do("gone Panel_PaintView 10");
            }
            game.Do("wait GameMainWindow 30");
            game.Do("step 120");
        }
        EXPECT_EQ(game.Quit(), 0);
        EXPECT_EQ(BrokenFiles(data), std::vector<std::string>{});
        const auto records = PictureRecords(data);
        ASSERT_TRUE(records.contains(kStarted) && records.contains(kFinished));
        EXPECT_TRUE(records.at(kFinished).finished);
        EXPECT_GT(records.at(kStarted).progress, 0);
    }
    static void TearDownTestSuite() { s_Played.reset(); }

    void SetUp() override {
        if (!HasPackedContent()) GTEST_SKIP() << "this build packs no pictures";
        ASSERT_TRUE(s_Played) << "the game was not played";
    }

    static fs::path Played() { return s_Played->Path() / "data"; }

    // Everything the game wrote: each folder and file at the top, and in each folder its first file.
    static std::vector<fs::path> Targets() {
        std::vector<fs::path> targets;
        for (const auto& entry : fs::directory_iterator(Played())) {
            const fs::path name = entry.path().filename();
            targets.push_back(name);
            if (!entry.is_directory()) continue;
            std::vector<fs::path> inside;
            for (const auto& file : fs::directory_iterator(entry.path()))
                if (file.is_regular_file()) inside.push_back(name / file.path().filename());
            std::sort(inside.begin(), inside.end());
            if (!inside.empty()) targets.push_back(inside.front());
        }
        std::sort(targets.begin(), targets.end());
        return targets;
    }

    static std::vector<Damage> DamagesOf(const fs::path& target) {
        if (fs::is_directory(Played() / target)) return {Damage::File, Damage::Empty, Damage::Huge};
        return {Damage::Folder, Damage::Empty, Damage::Noise, Damage::Truncated, Damage::Huge};
    }

    static void Apply(const fs::path& data, const Case& c) {
        const fs::path at = data / c.target;
        const bool folder = fs::is_directory(at);
        const auto bytes = folder ? std::nullopt : engine::ReadFile(at);
        fs::remove_all(at);
        engine::Random random(std::hash<std::string>{}(c.target.string()));
        std::ofstream out;
        if (c.damage != Damage::Folder) out.open(at, std::ios::binary);
        switch (c.damage) {
        case Damage::Folder:
            fs::create_directory(at);
            std::ofstream(at / "inside") << "a file where none belongs";
            break;
        case Damage::Empty:
            break;
        case Damage::File:
        case Damage::Noise:
            for (int i = 0; i < 4096; ++i)
                out.put(static_cast<char>(random.Range(0, 256)));
            break;
        case Damage::Truncated:
            if (bytes)
                out.write(reinterpret_cast<const char*>(bytes->data()),
                          static_cast<std::streamsize>(bytes->size() / 2));
            break;
        case Damage::Huge:
            out.close();
            fs::resize_file(at, kHugeBytes);
            break;
        }
    }

    // Copies the played folder, damages it, and starts the game on it.
    void Run(const Case& c) {
        SCOPED_TRACE(Describe(c));
        ScratchFolder folder("damaged-data");
        const fs::path data = folder.Path() / "data";
        fs::copy(Played(), data, fs::copy_options::recursive);
        Apply(data, c);
        const auto before = PictureRecords(Played());
        DriveProcess game(Flags(data), {.logFile = folder.Path() / "log"});
        ASSERT_TRUE(game.Started());
        const Json home = game.Try("wait GameMainWindow 90", 600);
        if (!home.value("ok", false)) {
            // The one way out but home: a line that says what is wrong, and an exit code that says it failed.
            const int code = game.Finish();
            const std::string log = engine::ReadText(folder.Path() / "log").value_or("");
            ADD_FAILURE() << "no home (exit code " << code
                          << "): " << log.substr(log.size() - std::min<std::size_t>(log.size(), 2000));
            return;
        }
        game.Do("gone SplashCtrl 30");
        game.Do("step 60");
        // What was not damaged is still there; the finished picture shows in the player's own list.
        const bool savesDamaged = c.target == "PlayerSave" || c.target.parent_path() == "PlayerSave";
        if (!savesDamaged) ExpectRecordsKept(before, data);
        if (HasFatalFailure()) return;
        if (c.target != "PicSave" && c.target.parent_path() != "PicSave" && !savesDamaged) OpenAndLeaveStarted(game);
        EXPECT_EQ(game.Quit(), 0);
        ExpectFilesReadBack(data, c);
    }

    static void ExpectRecordsKept(const std::map<std::string, PictureRecord>& before, const fs::path& data) {
        const auto after = PictureRecords(data);
        for (const auto& [picture, record] : before) {
            ASSERT_TRUE(after.contains(picture)) << picture << " is no longer saved";
            EXPECT_EQ(after.at(picture).finished, record.finished) << picture;
            EXPECT_GE(after.at(picture).progress, record.progress) << picture;
        }
    }

    // The started picture opens with its rooms painted, and the player goes back home.
    static void OpenAndLeaveStarted(DriveProcess& game) {
        game.Do(fmt::format("open {}", kStarted));
        game.Try("step 30");
        if (game.Shown("Panel_PaintDetail")) game.Try("tap Panel_PaintDetail.btn_enter");
        game.Do("wait Panel_PaintView 60");
        game.Do("gone Panel_Loading 30");
        EXPECT_GE(game.Do("state").value("painted", 0), 6) << "the started picture lost its rooms";
        // The view takes its buttons once it has slid in.
        game.Do("step 90");
        game.Do("tap Panel_PaintView.btn_back");
        game.Do("gone Panel_PaintView 10");
        game.Do("wait GameMainWindow 30");
    }

    static void ExpectFilesReadBack(const fs::path& data, const Case& c) {
        // A folder in the way was kept beside the new one, whole.
        if (fs::is_directory(Played() / c.target) && c.damage != Damage::Huge) {
            const fs::path aside = fs::path(data / c.target).concat(".unreadable-0");
            EXPECT_TRUE(fs::is_regular_file(aside)) << aside;
            EXPECT_TRUE(fs::is_directory(data / c.target));
        }
        // Every file reads back, but for the damaged one where the game left it alone and what was set aside.
        std::error_code error;
        if (fs::file_size(data / c.target, error) == kHugeBytes) fs::remove(data / c.target);
        std::vector<std::string> broken;
        for (const std::string& line : BrokenFiles(data))
            if (!line.starts_with(c.target.string() + ":")) broken.push_back(line);
        EXPECT_EQ(broken, std::vector<std::string>{});
    }

    static inline std::unique_ptr<ScratchFolder> s_Played;
};

TEST_F(DamagedData, TheGameStartsWithAnyFolderOrFileDamaged) {
    std::vector<Case> cases;
    const auto targets = Targets();
    if (std::getenv("PRISMVALE_CHAOS_DAMAGE") && std::string(std::getenv("PRISMVALE_CHAOS_DAMAGE")) == "all") {
        for (const fs::path& target : targets)
            for (Damage damage : DamagesOf(target))
                cases.push_back({target, damage});
    } else {
        // The save folders and the phone's folder as files, folders where the lock and the server's certificate
        // belong, then each kind of damage once, on the save files.
        for (const char* folder : {"PlayerSave", "PicSave", "PicTex", "device"})
            cases.push_back({folder, Damage::File});
        for (const char* file : {".lock", "content-server.pem"})
            cases.push_back({file, Damage::Folder});
        const fs::path playerSave = "PlayerSave/PlayerDataProxy.dat";
        const auto step = std::find_if(targets.begin(), targets.end(),
                                       [](const fs::path& target) { return target.parent_path() == "PicSave"; });
        ASSERT_NE(step, targets.end());
        cases.push_back({playerSave, Damage::Noise});
        cases.push_back({*step, Damage::Truncated});
        cases.push_back({*step, Damage::Folder});
        cases.push_back({"prefs.json", Damage::Empty});
        cases.push_back({playerSave, Damage::Huge});
    }
    for (const Case& c : cases) {
        Run(c);
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace pv::test
