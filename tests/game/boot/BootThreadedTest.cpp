/*
 * Starts the whole game and checks where its procedures end up: a normal run, an offline one, a
 * broken package, a silent server, damaged saves and the splash. SetUp lays out tables and a
 * built-in package below root and points the static asset sources at them, which has to happen
 * before a boot. Boot then creates the GameManager and runs frames until its state machine reaches
 * the home page. Restart saves and drops the singletons, so the next Boot knows only what lies in
 * the data folder and the preferences file.
 */
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Text.h"
#include "engine/core/TypeName.h"
#include "engine/host/Preferences.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Label.h"
#include "framework/runtime/assets/AssetPackageWriter.h"
#include "game/boot/GameManager.h"
#include "game/boot/Procedures.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/screens/splash/SplashCtrl.h"
#include "tests/game/core/net/ApiTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

// Compared with CurrentNode(), which gives a procedure together with its namespace; the download
// step below is spelt the same way.
constexpr std::string_view kHome = "pv::Procedure_ShowHomePage";

/// The whole start-up against the content server, run after run in one data folder.
class BootThreaded : public test::ApiTest {
protected:
    void SetUp() override {
        // The base goes first, because everything below is placed under root.
        ApiTest::SetUp();
        const fs::path share = root / "share";
        // Each row gives its values in the order of the columns. Author and Content are keys into
        // the language table: "c" reads as "Colour" there.
        server::WriteTextFile(share / "assets" / "tables" / "quotelist.json",
                              R"({"columns": [{"name": "Id", "type": "int32"}, {"name": "Author", "type": "string"},
                                  {"name": "Content", "type": "string"}, {"name": "Day", "type": "int32"}],
                                  "rows": [[1, "a", "c", 0], [2, "a", "c", 2]]})");
        server::WriteTextFile(share / "assets" / "tables" / "language.json",
                              R"({"columns": [{"name": "Id", "type": "string"}, {"name": "English", "type": "string"}],
                                  "rows": [["a", "Ann"], ["c", "Colour"]]})");
        // The default package holds the built-in list; the tables come from the asset folder.
        std::string error;
        const std::string list =
            R"([{"picName": "lamp", "picClassName": "Place", "unlockDate": "12/01/2026 00:00:00"}])";
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(AssetPackageWriter::Write(
            (share / "packages" / "DefaultPackage").string(), "DefaultPackage", "1",
            {{"DefaultPackage.bundle",
              {{"buildin_pic", engine::AssetKind::Text, engine::Bytes(list.begin(), list.end()), {}}}}},
            error))
            << error;
        AssetPackageManager::SetBuiltinRoot((share / "packages").string());
        ConfigDataProxy::SetTextAssets(std::make_shared<engine::Resources>(share));
        // Kept as a member because Restart has to reopen this very file.
        m_Prefs = (root / "prefs.json").string();
        engine::Preferences::Open(m_Prefs);
        // The game's own templates: without its UI root a booting game ends.
        test::UsePackedTemplates();
    }
    // The sources are static and would otherwise still point into this test's folder when the next
    // test starts. The preferences are closed before the base tears down.
    void TearDown() override {
        engine::Templates::SetSource({});
        ConfigDataProxy::SetTextAssets(nullptr);
        AssetPackageManager::SetBuiltinRoot({});
        engine::Preferences::Close();
        ApiTest::TearDown();
    }

    /// Starts the game and runs it until the home page shows; false when it never does.
    bool Boot() {
        // The wait tests a handle and not the raw pointer, since a booting game can end and take
        // its manager with it.
        auto* boot = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        engine::Handle<GameManager> manager(boot);
        // Checked from left to right: the manager may be gone, and its machine may not exist yet
        // in the first frames.
        return FramesUntil([&] { return manager && manager->Machine() && manager->Machine()->CurrentNode() == kHome; },
                           0.02f, 3000);
    }
    /// Closes the game as the window does: a pause, then the preferences; then a fresh process.
    void Restart() {
        // The pause and one frame to act on it come before Shutdown, which drops the data manager
        // with the proxies that hold the unsaved data. The tests expect every entry of SaveFiles()
        // on disk afterwards.
        engine::FrameLoop::SendApplicationPause(true);
        Frame();
        engine::Preferences::Save();
        engine::Singletons::Shutdown();
        engine::Preferences::Close();
        // Closing and opening again makes the next run read its preferences from the file instead
        // of from memory.
        engine::Preferences::Open(m_Prefs);
    }
    // Paths relative to the data folder. Under() joins the two strings without a separator, so
    // each path needs its leading slash.
    static std::vector<std::string> SaveFiles() {
        return {"/NetConfig/LanguageProxy.dat",         "/PlayerSave/PlayerDataProxy.dat",
                "/picNetConfig/MD5ConfigDataProxy.dat", "/NetConfig/NetAssetDataProxy.dat",
                "/NetConfig/NetCategoryDataProxy.dat",  "/NetConfig/NetPictureDataProxy.dat",
                "/NetConfig/NetDailyDataProxy.dat",     "/PlayerSave/GuideDataProxy.dat"};
    }
    /// Pulls the gallery's first page of category 2 and unlocks one of its pictures.
    void PlayABit() {
        // Empty means not answered yet, so the wait ends with any answer, whatever its type.
        std::optional<NetLoadResponseType> answer;
        NetPictureLoadManager::Instance().LoadPictureListByPullDown(
            2, "", [&](NetLoadResponseType type, int) { answer = type; });
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        // "fox" is on the page just pulled; the offline run later looks for this mark to prove
        // that the player file was read back.
        ASSERT_TRUE(DataManager::Instance().GetData<PlayerDataProxy>()->AddWatchUnlockVideoPic("fox"));
    }

    std::string m_Prefs;
};

// Three runs share one folder: the first gets its group from the server, the second must reuse it,
// and the third has no network at all.
TEST_F(BootThreaded, TheFirstRunAsksForTheGroupFirstAndTheNextRunsReadTheirSavesBack) {
    ASSERT_TRUE(Boot());
    // The registry holds the game's proxies in their fixed order, those of the services above the core among them.
    std::vector<std::string_view> proxies;
    for (IDataProxy* proxy : DataManager::Instance().DataArray())
        proxies.push_back(engine::TypeNameOf(*proxy));
    // The whole list is compared, so a proxy that is added or moved has to be entered here too.
    EXPECT_EQ(proxies,
              (std::vector<std::string_view>{
                  "ConfigDataProxy", "StatisticsProxy", "LanguageProxy", "PlayerDataProxy", "MD5ConfigDataProxy",
                  "NetAssetDataProxy", "InnerVideoDataProxy", "NetCategoryDataProxy", "NetPictureDataProxy",
                  "NetDailyDataProxy", "LiquidityStatisticsProxy", "AdEarningStatisticsDataProxy", "GuideDataProxy"}));
    auto calls = ApiCalls();
    // Fatal, because calls[0] is read next.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].path, "/hva01/v1/group");
    EXPECT_EQ(GlobalData::UserGroupIdSource(), "server");
    for (const std::string& folder : GamePathDefine::AllFolderPaths())
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // The quote due on the second active day is chosen for the next start, translated.
    EXPECT_EQ(GamePrefs::GetInt(ConfigDataProxy::Key_Splash_Quote_Id_Next), 2);
    // The row with Day 2 has Id 2 and the Content key "c", which the language table turns into
    // "Colour".
    EXPECT_EQ(GamePrefs::GetString(ConfigDataProxy::Key_Splash_Quote_Content_Next), "Colour");
    // "lamp" is listed only in the package's buildin_pic, so finding it shows that the package was
    // mounted and read.
    EXPECT_TRUE(DataManager::Instance().GetData<ConfigDataProxy>()->IsBuiltinPicture("lamp"));
    // Each data pass is timed in whole milliseconds.
    const auto& report = GameRunReport::Instance().Entries();
    for (const char* pass : {"Loading Proxy Cost Time", "Decode Proxy Cost Time", "Parse Proxy Cost Time"}) {
        ASSERT_TRUE(report.contains(pass)) << pass;
        EXPECT_TRUE(report.at(pass).ends_with(" ms")) << report.at(pass);
        // Cuts off the three characters of " ms": "12 ms" has five, which leaves "12" to parse.
        EXPECT_TRUE(engine::ParseInt(report.at(pass).substr(0, report.at(pass).size() - 3))) << report.at(pass);
    }
    PlayABit();
    const int group = GlobalData::UserGroupId();
    Restart();
    for (const std::string& file : SaveFiles())
        EXPECT_TRUE(fs::exists(Under(file))) << file;

    // The record of calls goes on across restarts, so an unchanged count means that the second
    // boot sent no group request.
    const std::size_t before = ApiCalls("group").size();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(ApiCalls("group").size(), before);
    EXPECT_EQ(GlobalData::UserGroupId(), group);
    Restart();

    // With the network off, the gallery page and the watched mark can come only from the saves of
    // the earlier runs.
    engine::HttpClient::SetOffline(true);
    ASSERT_TRUE(Boot());
    auto* gallery = DataManager::Instance().GetData<NetPictureDataProxy>();
    // The list is a pointer and null for a category that was never loaded, so it is tested before
    // it is read.
    ASSERT_TRUE(gallery->GetNetPictureList(2));
    EXPECT_EQ(*gallery->GetNetPictureList(2), (std::vector<std::string>{"fox", "owl"}));
    EXPECT_TRUE(DataManager::Instance().GetData<PlayerDataProxy>()->IsPicHasWatchedUnlockVideo("fox"));
}

TEST_F(BootThreaded, ABrokenBuiltInPackageKeepsTheBootAtTheDownloadStepAndSaysSo) {
    test::UsePackedTemplates();
    // The splash is made before the boot, so that it is there to show the failure text.
    engine::Object* splash = engine::Templates::Instantiate("Home/Enter_Splash");
    ASSERT_NE(splash, nullptr);
    engine::Handle<SplashCtrl> ctrl(splash->GetComponent<SplashCtrl>());
    // A version without its manifest: the package fails.
    server::WriteTextFile(root / "broken" / "DefaultPackage" / "DefaultPackage.version", "2");
    // Replaces the root from SetUp and must come before Boot, which reads the package.
    AssetPackageManager::SetBuiltinRoot((root / "broken").string());
    int errors = 0;
    const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text, std::string_view) {
        // Adds one for each matching message of level Error or above. The total of exactly 1
        // expected below means the failure is reported once and not again with every frame.
        errors += level >= engine::LogLevel::Error && text.find("asset packages failed") != std::string_view::npos;
    });
    // The home page never shows, so Boot runs to its frame limit before it gives up.
    EXPECT_FALSE(Boot());
    // The listener holds a reference to the local counter and must not outlive it.
    engine::Log::RemoveListener(listener);
    auto* manager = engine::Object::Find("GameManager")->GetComponent<GameManager>();
    ASSERT_TRUE(manager && manager->Machine());
    EXPECT_EQ(manager->Machine()->CurrentNode(), "pv::Procedure_Download");
    // No data manager was created: the boot stopped before the step that loads the proxies.
    EXPECT_FALSE(DataManager::InstanceNotAutoCreate());
    EXPECT_EQ(errors, 1);
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->txt_process->text(), Procedure_Download::kFailureText);
    engine::Templates::SetSource({});
}

TEST_F(BootThreaded, ASilentServerGivesALocalGroupAfterThreeSeconds) {
    // Set before Boot, because the group is the first thing the game asks for.
    host->Faults().Inject("/hva01/v1/group", server::testing::Fault::Stall);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(GlobalData::UserGroupIdSource(), "local");
    // A group made on the device lies between 0 and 99.
    EXPECT_GE(GlobalData::UserGroupId(), 0);
    EXPECT_LT(GlobalData::UserGroupId(), 100);
    // Lets the held request go before the server is torn down.
    host->Faults().Release();
}

TEST_F(BootThreaded, AnyDamagedSaveFileStillReachesTheHomePageAndTheBrokenPlayerFileIsKept) {
    ASSERT_TRUE(Boot());
    PlayABit();
    Restart();
    // Copied after Restart, when the saves of a played game are all written. Each round starts
    // from these copies.
    std::map<std::string, std::string> good;
    for (const std::string& file : SaveFiles())
        good[file] = engine::AsText(engine::ReadFile(Under(file), 1 << 22).value_or(engine::Bytes()));

    const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> damages = {
        {"cut", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"emptied", [](const std::string&) { return std::string(); }},
        {"garbage", [](const std::string&) { return std::string("\x01\xff garbage {{{"); }},
    };
    // Eight files with three kinds of damage give 24 rounds, each with its own boot and restart.
    for (const std::string& file : SaveFiles()) {
        for (const auto& [name, damage] : damages) {
            SCOPED_TRACE(fmt::format("{} {}", file, name));
            // Clears the copies set aside in earlier rounds; otherwise the count of one below
            // would include them.
            for (const auto& entry : fs::directory_iterator(fs::path(Under(file)).parent_path()))
                if (entry.path().string().find(".unreadable-") != std::string::npos) fs::remove(entry.path());
            // All files are put back, not just the damaged one, because the Restart of the round
            // before wrote them anew.
            for (const auto& [path, text] : good)
                server::WriteTextFile(Under(path), text);
            server::WriteTextFile(Under(file), damage(good[file]));
            ASSERT_TRUE(Boot());
            // Only the player's file is checked for a copy set aside: exactly one, holding the
            // damaged bytes unchanged.
            if (file == "/PlayerSave/PlayerDataProxy.dat") {
                std::vector<std::string> kept;
                for (const auto& entry : fs::directory_iterator(Under("/PlayerSave/")))
                    if (entry.path().filename().string().starts_with("PlayerDataProxy.dat.unreadable-"))
                        kept.push_back(entry.path().string());
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(engine::AsText(engine::ReadFile(kept[0], 1 << 22).value_or(engine::Bytes())),
                          damage(good[file]));
            }
            Restart();
            EXPECT_TRUE(fs::exists(Under(file)));
        }
    }
}

// Does not use Boot, because the text has to be sampled in every frame until the splash is
// destroyed.
TEST_F(BootThreaded, TheSplashShowsTheProgressUntilLoadingEndsAndThenFadesOverTheHomePage) {
    test::UsePackedTemplates();
    engine::Object* splash = engine::Templates::Instantiate("Home/Enter_Splash");
    ASSERT_NE(splash, nullptr);
    engine::Handle<SplashCtrl> ctrl(splash->GetComponent<SplashCtrl>());
    ASSERT_TRUE(ctrl);
    std::vector<std::string> shown;
    auto* boot = engine::Object::Create("GameManager")->AddComponent<GameManager>();
    engine::Handle<GameManager> manager(boot);
    ASSERT_TRUE(FramesUntil(
        [&] {
            // Records a text only when it differs from the last one, so "90%", "90%", "100%" gives
            // two entries. The handle is tested first because the splash may already be gone, and
            // empty() guards back().
            if (ctrl && (shown.empty() || shown.back() != ctrl->txt_process->text()))
                shown.push_back(ctrl->txt_process->text());
            return !ctrl;
        },
        0.02f, 3000));
    // The splash goes only once the home page is the current step, so the fade has something
    // beneath it.
    EXPECT_EQ(manager->Machine()->CurrentNode(), kHome);
    // The shown value climbs and ends at 100 % before the splash goes.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_NE(std::ranges::find(shown, "90%"), shown.end());
    engine::Templates::SetSource({});
}

} // namespace
} // namespace pv
