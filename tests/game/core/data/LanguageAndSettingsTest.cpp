/*
 * Checks the language packs, the server's settings and the helpers for markup and colour codes. A
 * text is looked up in the current language, then in English, and otherwise the key itself is
 * returned. The proxy asks the server for its pack in the background, so Start can return while
 * the request is still running, and tests step frames until IsRequesting turns false. Switching
 * the client offline shows what works without a server and how the retries go on.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/ServerConfig.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

class LanguageProxyThreaded : public test::ApiTest {
protected:
    void TearDown() override {
        // The system language and the text assets are static, so they are put back here or the
        // next test would start with them.
        LanguageProxy::SetSystemLanguage("English");
        ConfigDataProxy::SetTextAssets(nullptr);
        ApiTest::TearDown();
    }
    // Registers the proxy and runs the three passes, which read the packs, so stored and shipped
    // files and the offline switch must be set up before this call. The registry owns the proxy
    // that is returned.
    LanguageProxy& Start(const std::string& language) {
        LanguageProxy::SetSystemLanguage(language);
        fs::create_directories(Under("/NetConfig/"));
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<LanguageProxy>());
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            EXPECT_FALSE(m_Host.StartRoutine((data.*pass)()).IsRunning());
        return *data.GetData<LanguageProxy>();
    }
    engine::RoutineHost m_Host;
};

TEST_F(LanguageProxyThreaded, TheFirstStartAsksForTheWholePackAndKeepsItWithTheEnglishFallback) {
    // Only an English pack is stored. Its text holds a backslash and the letter n after JSON
    // decoding, which GetText turns into a real line break.
    server::WriteTextFile(Under("/NetConfig/LanguageProxy.dat"),
                          R"({"languageDic": {"English": {"languageVersion": "e0", "dic": {"hello": "Hi\\nthere"}}}})");
    LanguageProxy& language = Start("German");
    ASSERT_TRUE(FramesUntil([&] { return !language.IsRequesting(); }));
    auto calls = ApiCalls("localization");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Field(calls[0], "language_key"), "German");
    // With no German pack at hand there is no version to compare, so -1 goes out together with the
    // demand for the whole pack.
    EXPECT_EQ(Field(calls[0], "language_version"), "-1");
    EXPECT_EQ(Field(calls[0], "force_get"), "1");
    EXPECT_EQ(language.GetText("ok"), "OK");
    EXPECT_EQ(language.GetText("hello"), "Hi\nthere");
    EXPECT_EQ(language.GetText("nothing"), "nothing");
    // Only the current language counts here: "hello" is found by GetText, but through the English
    // fallback.
    EXPECT_FALSE(language.CheckKeyContain("hello"));

    auto stored = engine::ParseJson(
        engine::AsText(engine::ReadFile(Under("/NetConfig/LanguageProxy.dat"), 1 << 20).value_or(engine::Bytes())));
    // A missing or broken file gives empty bytes and no JSON, so the test stops here instead of
    // reading from nothing.
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["languageDic"]["German"]["languageVersion"], "g1");
}

TEST_F(LanguageProxyThreaded, TheShippedPacksTranslateAFirstStartWithoutNetworkAndOnlyNewerTextsAreAskedFor) {
    const fs::path share = Under("/share");
    server::WriteTextFile(share / "builtin/languages/German.json",
                          R"({"version": "g1", "language": {"All": "Alle", "ok": "Gut"}})");
    server::WriteTextFile(share / "builtin/languages/English.json",
                          R"({"version": "e1", "language": {"All": "All", "Daily": "Daily"}})");
    ConfigDataProxy::SetTextAssets(std::make_shared<engine::Resources>(share));
    // Set before Start, so that the texts checked next can come only from the shipped files.
    engine::HttpClient::SetOffline(true);
    LanguageProxy& language = Start("German");
    Pass(1);
    EXPECT_EQ(language.GetText("All"), "Alle");
    // Missing in the German file, so it comes from the shipped English one.
    EXPECT_EQ(language.GetText("Daily"), "Daily");
    EXPECT_TRUE(language.IsRequesting());

    engine::HttpClient::SetOffline(false);
    ASSERT_TRUE(FramesUntil([&] { return !language.IsRequesting(); }, 0.1f, 200));
    auto calls = ApiCalls("localization");
    ASSERT_FALSE(calls.empty());
    // The shipped pack's version is sent, so the server can tell that nothing newer is needed.
    EXPECT_EQ(Field(calls.back(), "language_version"), "g1");
    EXPECT_EQ(Field(calls.back(), "force_get"), "0");
    // The test server's own German text for this key is "OK", as the first test shows; "Gut"
    // proves that the shipped pack was kept.
    EXPECT_EQ(language.GetText("ok"), "Gut");
}

TEST_F(LanguageProxyThreaded, AProxyThatGoesWhileItRetriesAsksNoMore) {
    LanguageProxy::SetSystemLanguage("German");
    fs::create_directories(Under("/NetConfig/"));
    engine::HttpClient::SetOffline(true);
    // Kept out of the registry so that the test can destroy it, which is why the phases are called
    // by hand.
    auto proxy = std::make_unique<LanguageProxy>();
    proxy->Init();
    proxy->Load();
    proxy->Decode();
    proxy->Parse();
    Pass(1);
    ASSERT_TRUE(proxy->IsRequesting());

    // Destroyed while a retry is pending and before the network returns. A retry that outlived the
    // proxy would show up as a call below.
    proxy.reset();
    engine::HttpClient::SetOffline(false);
    Pass(12); // two retry periods without a network
    EXPECT_TRUE(ApiCalls("localization").empty());
}

TEST_F(LanguageProxyThreaded, PlainChineseUsesTheSimplifiedPack) {
    EXPECT_EQ(Start("Chinese").CurrentLanguage(), "ChineseSimplified");
}

TEST_F(LanguageProxyThreaded, OfflineSettingsAreAskedForEveryFiveSecondsAndAnnouncedOnceWhenTheyCome) {
    int refreshed = 0;
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig, [&](const std::any&) { ++refreshed; });
    engine::HttpClient::SetOffline(true);
    ServerConfig::Instance().RequestGroupConfig();
    // The second request joins the one under way: the test ends with one call at the server and
    // one event.
    ServerConfig::Instance().RequestGroupConfig();
    // Long enough for a retry to fall due and fail while still offline.
    Pass(6);
    EXPECT_TRUE(ServerConfig::Instance().IsRequesting());
    engine::HttpClient::SetOffline(false);
    ASSERT_TRUE(FramesUntil([&] { return !ServerConfig::Instance().IsRequesting(); }, 0.1f, 200));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ApiCalls("config").size(), 1u);
    EXPECT_EQ(ServerConfigHelper::Get_set_pic_count_before_rate_show(), 3);
    EXPECT_EQ(ServerConfigHelper::Get_set_color_count_before_long_guide(), 50);
    EXPECT_FALSE(ServerConfigHelper::NeedTransAdErrorEvent());
    EXPECT_TRUE(ServerConfig::Instance().isReceivedConfig());
}

TEST(UITextToolsTest, MarkupAndColourCodes) {
    // The style u has no markup of its own, so the text comes back unchanged.
    EXPECT_EQ(UITextTools::AddStyleSymbol("x", TextStyle::u), "x");
    // Styles are applied in list order, so the first one ends up innermost.
    EXPECT_EQ(UITextTools::AddSymbols("x", {TextStyle::b, TextStyle::i}), "<i><b>x</b></i>");
    // The last two digits are alpha: 80 in hex is 128, or 128 / 255 of full opacity.
    const glm::vec4 red = UITextTools::ParseColor32("FF000080", 0);
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.a, 128.0f / 255.0f);
    EXPECT_EQ(UITextTools::EncodeColor32(red), "FF000080");
    EXPECT_EQ(UITextTools::HexTools::HexToDecimal('F'), 15);
    // Values past the last hex digit are held at 15, both for the letter z and for the number 20
    // below.
    EXPECT_EQ(UITextTools::HexTools::HexToDecimal('z'), 15);
    EXPECT_EQ(UITextTools::HexTools::DecimalToHexChar(20), 'F');
}

} // namespace
} // namespace pv
