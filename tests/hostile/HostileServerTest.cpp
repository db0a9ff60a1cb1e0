// The game against a hostile server, mode by mode: the real program (through prismvale-drive) boots, opens pictures
// from the gallery and an animated one by name, and comes home, against replies that a broken or malicious server would
// send. It must never crash or hang, the player always finds the way back to the home window, and nothing is written
// outside the data folder: the test gives the game a scratch home of its own and walks it afterwards.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Json.h"
#include "server/ContentServer.h"
#include "server/Files.h"
#include "server/HostileTap.h"
#include "server/TlsIdentity.h"
#include "tests/support/DriveProcess.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using server::HostileMode;

constexpr std::string_view kServerKey = "hostile-key-0016";
/// More than the game takes with a sound server by far, and far less than replies piling up unread would.
constexpr std::size_t kHeldRepliesMemoryBound = std::size_t{1} << 30;
/// The windows that stand between the player and the home window while a picture opens or fails to.
constexpr std::string_view kAwayFromHome[] = {"Panel_Loading", "Panel_PaintView", "Panel_PaintFinish"};

/// Whether a name is one that a hostile reply handed out for a file or a redirect outside the data folder.
bool IsEscapeMark(const std::string& name) {
    return name.find("hostile-escape") != std::string::npos || name.find("hostile-redirect") != std::string::npos ||
           name.find("hostile-refused") != std::string::npos;
}

class HostileServerThreaded : public ::testing::TestWithParam<HostileMode> {
protected:
    void SetUp() override {
        m_Content = PackedShareFolder() / "content";
        if (!fs::exists(m_Content / "api" / "catalogue.json")) GTEST_SKIP() << "this build packs no served content";
        m_Root = fs::temp_directory_path() /
                 fmt::format("pv-hostile-{}-{}", ::getpid(), server::HostileModeName(GetParam()));
        fs::remove_all(m_Root);
        for (const char* folder : {"data", "home", "tmp"})
            fs::create_directories(m_Root / folder);
    }
    void TearDown() override {
        if (!HasFailure() && !m_Root.empty()) fs::remove_all(m_Root);
    }

    bool AwayFromHome(DriveProcess& game) {
        for (const std::string_view window : kAwayFromHome)
            if (game.Shown(std::string(window))) return true;
        return false;
    }
    /// Back to the home window as a player would, a bounded number of times: the paint view's back arrow while it
    /// is there, else the back key.
    void ComeHome(DriveProcess& game, const std::string& after) {
        StepUntil([&] { return !AwayFromHome(game) && game.Shown("GameMainWindow"); },
                  [&] {
                      if (!game.Shown("Panel_PaintView") || game.Try("tap Panel_PaintView.btn_back")["ok"] != true)
                          game.Do("back");
                      game.Do("step 30");
                  },
                  8);
        EXPECT_TRUE(game.Shown("GameMainWindow") && !AwayFromHome(game))
            << "no way home after " << after << ": " << game.Do("state").dump();
    }
    /// Lets a picture that began to open either open or fail; whichever it does, it must not stay loading.
    void LetItOpenOrFail(DriveProcess& game) {
        game.Do("step 20");
        if (game.Shown("Panel_Loading")) game.Try("gone Panel_Loading 15");
        game.Do("step 20");
    }
    /// Taps the first gallery items (in the path mode, one with a path for a name and one with hostile URLs), then
    /// opens one picture by name.
    void PlayAlong(DriveProcess& game) {
        const Json tree = game.Do("tree");
        std::vector<Json> items;
        for (const Json& node : tree.value("nodes", Json::array()))
            for (const Json& component : node["components"])
                if (component == "GalleryMainListItem") items.push_back(node["rect"]);
        for (std::size_t i = 0; i < std::min<std::size_t>(items.size(), 2); ++i) {
            const Json& rect = items[i];
            const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
            const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
            game.Do(fmt::format("tap {} {}", x, y));
            LetItOpenOrFail(game);
            ComeHome(game, fmt::format("gallery item {}", i));
        }
        // An animated picture of the sound catalogue, whatever the lists said about it: its package and its scene
        // bundle come from the server.
        if (game.Try("open anim_butterfly")["ok"] == true) LetItOpenOrFail(game);
        ComeHome(game, "opening anim_butterfly");
    }
    /// Every file the run left in the scratch home, but for the data folder and what the test wrote itself.
    std::vector<std::string> WrittenOutsideTheDataFolder() const {
        std::vector<std::string> outside;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(m_Root, error)) {
            if (entry.is_directory()) continue;
            const std::string relative = fs::relative(entry.path(), m_Root).string();
            if (relative.starts_with("data/") || relative == "ca.pem" || relative == "driver.log") continue;
            outside.push_back(relative);
        }
        return outside;
    }

    fs::path m_Content;
    fs::path m_Root;
};

// Whether this build runs under a sanitizer, where every frame costs many times its release time.
constexpr bool kSanitized =
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

TEST_P(HostileServerThreaded, ThePlayerAlwaysGetsHomeAndNothingIsWrittenOutsideTheDataFolder) {
    const HostileMode mode = GetParam();
    // A server that holds its replies makes the game wait out each of its time-outs at the pace of real time; under a
    // sanitizer that takes longer than a test may. The release build plays them.
    if (kSanitized && (mode == HostileMode::Trickle || mode == HostileMode::NeverCloses))
        GTEST_SKIP() << "held replies are played in the release build";
    const auto trusted = server::MakeSelfSignedIdentity("127.0.0.1");
    ASSERT_TRUE(trusted);
    // The untrusted server presents a certificate of its own; the game is told to trust another.
    const auto served =
        mode == HostileMode::UntrustedCertificate ? server::MakeSelfSignedIdentity("127.0.0.1") : trusted;
    ASSERT_TRUE(served);
    server::ServerOptions options{.folder = m_Content,
                                  .certificatePem = served->certificatePem,
                                  .privateKeyPem = served->privateKeyPem,
                                  .serverKey = std::string(kServerKey)};
    server::ContentServer content(std::move(options));
    const auto tap = std::make_shared<server::HostileTap>(mode, std::string(kServerKey));
    content.SetTap(tap);
    ASSERT_TRUE(content.Start());
    ASSERT_TRUE(server::WriteTextFile(m_Root / "ca.pem", trusted->certificatePem));
    for (const std::string& parent : {std::string("/tmp"), m_Root.parent_path().string()})
        for (const auto& entry : fs::directory_iterator(parent))
            if (IsEscapeMark(entry.path().filename().string())) fs::remove_all(entry.path());

    const std::string host = fmt::format("127.0.0.1:{}", content.Port());
    const std::string home = (m_Root / "home").string();
    {
        DriveProcess game({"--data-dir", (m_Root / "data").string(), "--api-host", host, "--cdn-host", host,
                           "--ca-file", (m_Root / "ca.pem").string(), "--server-key", std::string(kServerKey), "--seed",
                           "7", "--size", "360x640"},
                          {.environment = {{"HOME", home},
                                           {"TMPDIR", (m_Root / "tmp").string()},
                                           {"XDG_DATA_HOME", home + "/.local/share"},
                                           {"XDG_CONFIG_HOME", home + "/.config"},
                                           {"XDG_CACHE_HOME", home + "/.cache"},
                                           {"MESA_SHADER_CACHE_DISABLE", "true"}},
                           .logFile = m_Root / "driver.log",
                           .answerWait = std::chrono::seconds(240)});
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 90");
        game.Do("gone SplashCtrl 30");
        game.Do("step 60");
        PlayAlong(game);
        // A server that holds its replies holds no memory of the game's: what waits is a few sockets.
        if (mode == HostileMode::Trickle || mode == HostileMode::NeverCloses)
            EXPECT_LT(game.Do("stats").value("peakResidentBytes", std::size_t{0}), kHeldRepliesMemoryBound);
        EXPECT_EQ(game.Quit(), 0) << "the game did not close cleanly; its log is in " << (m_Root / "driver.log");
    }
    content.Stop();

    if (mode == HostileMode::UntrustedCertificate)
        EXPECT_EQ(tap->Changed(), 0) << "a request went through the untrusted certificate";
    else
        EXPECT_GT(tap->Changed(), 0) << "the mode never came into play";
    EXPECT_EQ(WrittenOutsideTheDataFolder(), std::vector<std::string>{});
    for (const std::string& parent : {std::string("/tmp"), std::string("/"), m_Root.parent_path().string()})
        for (const auto& entry : fs::directory_iterator(parent))
            EXPECT_FALSE(IsEscapeMark(entry.path().filename().string())) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileServerThreaded, ::testing::ValuesIn(server::AllHostileModes()),
                         [](const ::testing::TestParamInfo<HostileMode>& info) {
                             std::string name;
                             for (const char c : server::HostileModeName(info.param))
                                 if (c != '-') name += c;
                             return name;
                         });

} // namespace
} // namespace pv::test
