/*
 * Starts the whole app hidden on a throwaway data folder and checks what a start leaves behind,
 * once offline and once with its own content server. Both tests hand the fixture's settings to an
 * App, and Start must succeed before the port, the host or the filled-in settings are looked at.
 * The offline switch and the preferences are not tied to one App object, so the fixture resets
 * them after each test.
 */
#include "app/App.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Files.h"
#include "engine/host/Host.h"
#include "engine/host/Preferences.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Object.h"
#include "framework/runtime/io/AESCenter.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetUrl.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

class AppTest : public engine::test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder;
        // tests in one process share the path, so TearDown has to remove it.
        m_Settings.dataDir = (fs::temp_directory_path() / fmt::format("app-{}", ::getpid())).string();
        m_Settings.size = {54, 96};
    }
    void TearDown() override {
        engine::HttpClient::SetOffline(false);
        engine::Preferences::Close();
        fs::remove_all(m_Settings.dataDir);
        CoreTest::TearDown();
    }

    AppSettings m_Settings;
};

TEST_F(AppTest, StartsOnTheSplashWithItsLogAndRefusesASecondCopyOfTheDataFolder) {
    m_Settings.offline = true;
    {
        App app(m_Settings, {.hidden = true});
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        EXPECT_EQ(app.ServerPort(), 0) << "offline, nothing serves";
        EXPECT_TRUE(engine::HttpClient::IsOffline());
        EXPECT_FALSE(app.Settings().language.empty());
        EXPECT_TRUE(fs::is_directory(fs::path(m_Settings.dataDir) / "device"));
        app.Boot();
        app.Host().Frame(1.0f / 60);
        // The splash's night sky covers the paper from the first frame.
        EXPECT_NE(engine::Object::Find("Enter_Splash"), nullptr);
        const engine::Bytes pixels = app.Host().ReadScreen();
        // Row 48 of 96, column 27 of 54, four bytes a pixel: (48 * 54 + 27) * 4 = 10476.
        const std::size_t centre = (48 * 54 + 27) * 4;
        ASSERT_GT(pixels.size(), centre + 3);
        EXPECT_LT(pixels[centre], 0x80);
        EXPECT_LT(pixels[centre + 1], 0x80);
        engine::Log::Error("a line for the log file");

        // Has to start while the first app is alive and on the same data folder, or there is
        // nothing to refuse.
        App second(m_Settings, {.hidden = true});
        EXPECT_FALSE(second.Start(error));
        EXPECT_NE(error.find("already running"), std::string::npos) << error;
    }
    // Both apps were destroyed with the block above, so the log is read after the run that wrote
    // it.
    const auto log = engine::ReadFile(fs::path(m_Settings.dataDir) / "game.log");
    ASSERT_TRUE(log);
    EXPECT_NE(engine::AsText(*log).find("a line for the log file"), std::string::npos);
}

TEST_F(AppTest, ItsOwnContentServerAnswersOverTheRunsCertificateWithTheRunsKey) {
    if (!fs::is_directory(fs::path(FindShareDir()) / "content/api")) GTEST_SKIP() << "the content is not packed";
    App app(m_Settings, {.hidden = true});
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    ASSERT_GT(app.ServerPort(), 0);
    // The test sets no host or key: these are the app's own settings as Start left them, with the
    // port the server got.
    const AppSettings& settings = app.Settings();
    EXPECT_EQ(settings.apiHost, fmt::format("127.0.0.1:{}", app.ServerPort()));
    EXPECT_EQ(settings.cdnHosts, std::vector<std::string>{settings.apiHost});
    EXPECT_EQ(settings.serverKey.size(), 16u);

    EXPECT_EQ(AppPathDefine::PersistentDataPath(), m_Settings.dataDir);
    EXPECT_EQ(NetUrlDefine::kCDNUrlPrefixs, settings.cdnHosts);
    EXPECT_TRUE(NetUrlDefine::UrlFormat("config", "", "v1")
                    .starts_with(fmt::format("https://{}/hva01/v1/config", settings.apiHost)));

    // Through the game's own client, which trusts the run's certificate.
    engine::HttpClient& client = *NetLoader::HttpClient();
    auto request = client.Post(NetUrlDefine::UrlFormat("config", "", "v1"), {});
    // Asked right after the post, before the loop below can finish the transfer that counts as
    // work.
    EXPECT_TRUE(engine::BackgroundWork::Any());
    while (!request->IsDone()) {
        client.Wait(1000);
        client.Poll();
    }
    ASSERT_TRUE(request->Succeeded()) << request->ErrorText();
    ASSERT_NE(request->ResponseHeaders().Find("is-encryption"), nullptr);
    const auto envelope = AESCenter::Decrypt(request->Text());
    ASSERT_TRUE(envelope) << "the game's cipher reads the server's replies";
    EXPECT_NE(envelope->find("errorCode"), std::string::npos);
}

} // namespace
} // namespace pv::test
