// The whole game played through prismvale-drive, as a player with a mouse would: a picture from the home window, its
// loading screen, painting it to the end, the finish window and home again; half a picture kept across a restart;
// a time-lapse video made whole after the game was killed while making it; and, against a content server of the
// test's own, a download that stalls and a package that arrives broken.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/VideoPlayer.h"
#include "server/ContentServer.h"
#include "server/TlsIdentity.h"
#include "tests/play/DriveProgram.h"
#include "tests/server/TestServer.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

class JourneyThreaded : public ::testing::Test {
protected:
    // The thread sanitizer build packs no pictures for an offline game to play.
    void SetUp() override {
        if (!fs::exists(PackedShare() / "builtin")) GTEST_SKIP() << "this build does not pack the built-in pictures";
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path DataDir() const { return m_Folder / "data"; }
    /// A screenshot, also copied to the folder PRISMVALE_SHOTS names when it is set.
    void Keep(Drive& game, const std::string& name) { KeepShot(game, m_Folder, name); }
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
    /// The events that the device's analytics record holds, in the order they were sent.
    std::vector<Json> Sent() { return SentEvents(DataDir()); }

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
    // The picture's thumbnail fills up on the loading screen.
    EXPECT_EQ(game.Node("Panel_Loading/Root/Image").value("picture", ""), "mandala_04");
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

    // What the analytics heard of the picture along the way.
    int loads = 0, pages = 0, views = 0, carts = 0;
    std::string finishedCount;
    for (const Json& event : Sent()) {
        const std::string name = event.value("event", "");
        const Json& params = event["params"];
        if (name == "act_load_pic" || name == "page_finish") {
            ++(name == "act_load_pic" ? loads : pages);
            EXPECT_EQ(params.value("e_object", ""), "mandala_04") << name;
        }
        if (name == "fb_mobile_content_view" || name == "fb_mobile_add_to_cart") {
            ++(name == "fb_mobile_content_view" ? views : carts);
            EXPECT_EQ(params.value("fb_content_id", ""), "mandala_04") << name;
        }
        if (params.is_object() && params.contains("u_total_completed_pic_count"))
            finishedCount = params["u_total_completed_pic_count"];
    }
    EXPECT_EQ(loads, 3) << "its load began, its package came and it was ready";
    EXPECT_GE(pages, 2) << "the finish window was shown and left";
    EXPECT_EQ(views, 1);
    EXPECT_EQ(carts, 1);
    EXPECT_EQ(finishedCount, "1") << "the finished picture counts";
}

TEST_F(JourneyThreaded, AFirstStartWithoutANetworkSpeaksThePlayersLanguage) {
    Drive game(DataDir(), "540x960", {"--offline", "--language", "German"});
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do("step 30");
    EXPECT_TRUE(game.ShowsText("Bibliothek"));
    EXPECT_TRUE(game.ShowsText("Alle"));
    EXPECT_FALSE(game.ShowsText("Library"));
    EXPECT_EQ(game.Quit(), 0);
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
        game.Do("step 60");
        Keep(game, "journey-home-half");
        // Its row in the gallery shows how far it is painted.
        std::string badge;
        const Json tree = game.Do("tree");
        for (const Json& node : tree["nodes"]) {
            const std::string text = node.value("text", "");
            if (node.value("path", "").find("GalleryMainListItem") != std::string::npos && text.size() > 1 &&
                text.back() == '%')
                badge = text;
        }
        EXPECT_NE(badge, "") << "no progress badge in the gallery";
        EXPECT_NE(badge, "0%");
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

TEST_F(JourneyThreaded, ThePictureStartsWholeBetweenTheBarsOnAPhoneAndATablet) {
    for (const char* size : {"540x960", "1536x2048"}) {
        SCOPED_TRACE(size);
        Drive game(DataDir(), size);
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Open("mandala_04");
        Keep(game, fmt::format("journey-paint-{}", size));
        const Json top = game.Node("Panel_PaintView/Panel/Top");
        const Json bottom = game.Node("Panel_PaintView/Panel/Bottom");
        ASSERT_TRUE(top.is_object() && bottom.is_object());
        // Window pixels from the top: the picture's lowest and highest rows lie between the two bars.
        int highest = 0;
        const Json rooms = game.Do("rooms");
        for (const Json& room : rooms["rooms"])
            highest = std::max(highest, room["gy"].get<int>());
        const float lowestRow = game.Do("where 0 0")["y"].get<float>();
        const float highestRow = game.Do(fmt::format("where 0 {}", highest))["y"].get<float>();
        EXPECT_LT(lowestRow, bottom["rect"][1].get<float>());
        EXPECT_GT(highestRow, top["rect"][1].get<float>() + top["rect"][3].get<float>());
        EXPECT_EQ(game.Quit(), 0);
    }
}

TEST_F(JourneyThreaded, AVideoKilledWhileItIsEncodedIsMadeWholeTheNextTime) {
    // A small window draws fast; the video's size is its own.
    const std::string kSmall = "270x480";
    const fs::path cache = DataDir() / "_VideoCache";
    const fs::path video = cache / "city_tram_wm.mp4";
    const fs::path partial = cache / "city_tram_wm.mp4.part";
    {
        Drive game(DataDir(), kSmall);
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Open("city_tram");
        game.PaintRooms(game.Rooms());
        game.Do("wait Panel_PaintFinish 30");
        // Home as soon as the finish window offers the way.
        StepUntil([&] { return !game.Shown("Panel_PaintFinish"); },
                  [&] {
                      game.Try("tap Panel_PaintFinish.btn_finished");
                      game.Do("step 30");
                  },
                  40);
        game.Do("gone Panel_PaintFinish 10");
        game.SaveVideoFromDetail("city_tram");
        // The frames are recorded, then encoded; the game dies in the middle of the encoding.
        bool encoding = false;
        StepUntil([&] { return encoding || fs::exists(video); },
                  [&] {
                      game.Do("step 1");
                      encoding = fs::exists(partial);
                  },
                  3000);
        ASSERT_TRUE(encoding) << "the encoding was not seen running";
        game.Kill();
    }
    EXPECT_FALSE(fs::exists(video)) << "a cut video never counts as made";

    Drive game(DataDir(), kSmall);
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.SaveVideoFromDetail("city_tram");
    game.Do("gone Panel_ShareAndSaveView 120");
    EXPECT_FALSE(fs::exists(partial));
    ASSERT_TRUE(fs::exists(DataDir() / "album" / "city_tram_wm.mp4"));
    engine::VideoPlayer player;
    ASSERT_TRUE(player.Open(video.string())) << player.Error();
    EXPECT_EQ(player.Width(), 768);
    EXPECT_EQ(player.Height(), 768);
    EXPECT_GT(player.Length(), 3.0) << "every frame of the replay, and the last one held";
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(JourneyThreaded, APictureBeingPaintedWhenTheWindowClosesIsSavedWithIt) {
    int painted = 0;
    {
        Drive game(DataDir(), "540x960");
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Open("mandala_04");
        // Too few rooms, too quickly, for the autosave: only the close can keep them.
        game.PaintRooms(4);
        painted = game.Painted();
        ASSERT_GT(painted, 0);
        EXPECT_EQ(game.Quit(), 0);
    }
    EXPECT_EQ(Record("mandala_04").value("isFinished", true), false);

    Drive game(DataDir(), "540x960");
    ASSERT_TRUE(game.Started());
    game.Do("wait GameMainWindow 60");
    game.Do("gone SplashCtrl 30");
    game.Do("open mandala_04");
    game.Do("wait Panel_PaintDetail 10");
    game.Do("step 30");
    game.Do("tap Panel_PaintDetail.btn_enter");
    game.Do("wait Panel_PaintView 30");
    game.Do("gone Panel_Loading 10");
    game.Do("step 60");
    EXPECT_EQ(game.Painted(), painted);
    EXPECT_EQ(game.Quit(), 0);
    ExpectCleanLog();
}

/// The game's own packed content served on loopback by a server whose replies the test can stall or spoil.
class LoadingFaultsThreaded : public JourneyThreaded {
protected:
    void SetUp() override {
        JourneyThreaded::SetUp();
        if (IsSkipped()) return;
        const fs::path content = PackedShare() / "content";
        m_Identity = server::MakeSelfSignedIdentity().value_or(server::TlsIdentity{});
        server::ServerOptions options;
        options.folder = content;
        options.certificatePem = m_Identity.certificatePem;
        options.privateKeyPem = m_Identity.privateKeyPem;
        options.serverKey = kServerKey;
        m_Server = std::make_unique<server::ContentServer>(std::move(options));
        m_Server->SetTap(m_Faults);
        ASSERT_TRUE(m_Server->Start());
        m_CaFile = DataDir().parent_path() / "ca.pem";
        fs::create_directories(m_CaFile.parent_path());
        std::ofstream(m_CaFile) << m_Identity.certificatePem;
    }
    void TearDown() override {
        if (m_Server) m_Server->Stop();
        JourneyThreaded::TearDown();
    }
    std::vector<std::string> Network() const {
        const std::string host = fmt::format("127.0.0.1:{}", m_Server->Port());
        return {"--api-host", host, "--cdn-host", host, "--ca-file", m_CaFile.string(), "--server-key", kServerKey};
    }
    static std::string Package(const std::string& picture) { return fmt::format("/pictures/{0}/{0}.npic", picture); }
    void Start(Drive& game) {
        ASSERT_TRUE(game.Started());
        game.Do("wait GameMainWindow 60");
        game.Do("gone SplashCtrl 30");
        game.Do("step 30");
    }

    static constexpr const char* kServerKey = "prismvale-tests1";
    std::shared_ptr<server::testing::FaultTap> m_Faults = std::make_shared<server::testing::FaultTap>();

private:
    server::TlsIdentity m_Identity;
    std::unique_ptr<server::ContentServer> m_Server;
    fs::path m_CaFile;
};

TEST_F(LoadingFaultsThreaded, AStalledDownloadHoldsAtNinetyPercentAndOffersTheWayBackAfterFiveSeconds) {
    m_Faults->Inject(Package("mandala_01"), server::testing::Fault::Stall);
    Drive game(DataDir(), "540x960", Network());
    Start(game);
    game.Do("open mandala_01");
    game.Do("step 180");
    EXPECT_EQ(game.Node("Panel_Loading/Root/Content/Percent").value("text", ""), "90%");
    EXPECT_TRUE(game.Node("Panel_Loading/Root/Back").is_null());
    EXPECT_TRUE(game.Node("Panel_Loading/Root/Content/Tip").is_null());
    // Five seconds after the window has come in.
    game.Do("step 210");
    Keep(game, "loading-stalled");
    EXPECT_FALSE(game.Node("Panel_Loading/Root/Back").is_null());
    EXPECT_FALSE(game.Node("Panel_Loading/Root/Content/Tip").is_null());

    game.Do("tap Panel_Loading.btn_back");
    game.Do("gone Panel_Loading 5");
    EXPECT_TRUE(game.Shown("GameMainWindow"));
    // The download was given up: nothing opens over the home window once the server lets the reply go.
    m_Faults->Release();
    game.Do("step 120");
    EXPECT_FALSE(game.Shown("Panel_PaintView"));
    EXPECT_TRUE(game.Shown("GameMainWindow"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(LoadingFaultsThreaded, ABrokenPackageEndsInTheErrorPopUpAndTheNextPictureOpens) {
    m_Faults->Inject(Package("mandala_01"), server::testing::Fault::Corrupt);
    Drive game(DataDir(), "540x960", Network());
    Start(game);
    game.Do("open mandala_01");
    game.Do("wait Panel_CommonErrorView 30");
    game.Do("gone Panel_Loading 5");
    game.Do("step 30");
    Keep(game, "loading-broken");
    EXPECT_FALSE(game.Shown("Panel_PaintView"));
    game.Do("tap Panel_CommonErrorView.okBtn");
    game.Do("gone Panel_CommonErrorView 5");
    EXPECT_TRUE(game.Shown("GameMainWindow"));

    game.Open("rosette_01");
    EXPECT_TRUE(game.Shown("Panel_PaintView"));
    EXPECT_GT(game.Rooms(), 0);
    EXPECT_EQ(game.Quit(), 0);
}

} // namespace
} // namespace pv::test
