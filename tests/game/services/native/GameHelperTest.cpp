/*
 * Checks the device-facing helpers by what they hand to the device: opened links, the storage
 * prompt, vibration and the support mail. Hooks on Services stand in for dialogs and settings, and
 * recorded events show what got through. The server list, the SDK settings and the system language
 * are shared state, so the tests that change them set them back.
 */
#include "game/services/native/GameHelper.h"

#include <gtest/gtest.h>

#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/data/LanguageProxy.h"
#include "game/services/sdk/SdkSettings.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

using DeviceServices = ServicesTest;

TEST_F(DeviceServices, AHouseAdLinkIsFilledAsTextAndOnlyWebMailAndStoreLinksOpen) {
    BootFacade();
    EXPECT_EQ(GameHelper::FormatAdAppLink("https://x.example/?from={0}&c={1}&n=%s{2}"),
              "https://x.example/?from=Prismvale1.0.0&c=&n=%s{2}");
    EXPECT_EQ(GameHelper::FormatAdAppLink("intent://{0}"), "");
    // Of the three links only the last may open: the first is empty and the second has a scheme
    // that is refused. The store link is filled in before it is opened.
    GameHelper::OpenAdAppLink("");
    GameHelper::OpenAdAppLink("javascript:alert('{0}')");
    GameHelper::OpenAdAppLink("market://details?id=com.prismvale.tiles&ref={0}");
    const auto opened = Events("open_url", "device");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["params"]["link"], "market://details?id=com.prismvale.tiles&ref=Prismvale1.0.0");
}

TEST_F(DeviceServices, TheStoragePromptIsAskedUntilAcceptedTwice) {
    StartDevice(R"({"storagePermission": false})");
    BootFacade();
    // Answer 1 declines and 0 accepts. There are three answers for four calls, so the last call
    // must return without asking.
    std::vector<int> answers = {1, 0, 0};
    int asked = 0;
    Services::askTwoButtons = [&](const std::string& title, const std::function<void(int)>& answer) {
        EXPECT_EQ(title, "Storage access");
        answer(answers[asked++]);
    };
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i)
        GameHelper::TryToApplyStorageAccess([&](bool ok) { results.push_back(ok); });
    // The fourth callback still runs, with false, because the device goes on reporting the
    // permission as missing.
    EXPECT_EQ(results, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(GamePrefs::GetInt("CheckApplyStoragePermissionCount"), 2);
}

TEST_F(DeviceServices, VibrationFollowsTheSettingAndTheMailCarriesItsFooter) {
    BootFacade();
    Services::vibrateEnabled = [] { return false; };
    GameHelper::DeviceVibrate(DeviceVibrateLevel::level2);
    EXPECT_TRUE(Events("vibrate", "native").empty());
    // With no hook set, vibration counts as enabled.
    Services::vibrateEnabled = nullptr;
    GameHelper::DeviceVibrate(DeviceVibrateLevel::level2);
    EXPECT_EQ(Events("vibrate", "native").size(), 1u);

    // The region names the phone's language, not the game's.
    LanguageProxy::SetSystemLanguage("German");
    const std::string body = GameHelper::GetEmailDefualtContent();
    // Put back only after the body is built, since the region line is read from the system
    // language at that moment.
    LanguageProxy::SetSystemLanguage("English");
    // The country is the one the SDK reported after its install.
    EXPECT_NE(body.find("\nRegion:German, US\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("\n\n\n\n\n\n\n\n\n***Please don't delete the information below.***\n"), 0u);
    EXPECT_NE(body.find("QMAccountID:" + SDKManager::Instance()->Zkid() + "\n"), std::string::npos);
    EXPECT_NE(body.find("Platform:Android\n"), std::string::npos);
    EXPECT_TRUE(body.ends_with(std::string(28, '#') + "\n***Please don't delete the information above.***"));
}

TEST_F(DeviceServices, TheSiteAndTheSupportMailAreTheConfiguredServersUnlessSet) {
    BootFacade();
    // A copy, not a reference: the loop overwrites the list, and this is what restores it at the
    // end.
    const std::vector<std::string> hosts = NetUrlDefine::kCDNUrlPrefixs;
    struct Case {
        const char* server;
        const char* site;
        const char* mail;
    };
    // The site keeps the port and the mail address drops it. A numeric host goes in brackets after
    // the @, and an IPv6 one also gets the "IPv6:" tag in front.
    const Case cases[] = {{"cdn.test:9443", "https://cdn.test:9443", "support@cdn.test"},
                          {"127.0.0.1:8443", "https://127.0.0.1:8443", "support@[127.0.0.1]"},
                          {"[::1]:8443", "https://[::1]:8443", "support@[IPv6:::1]"}};
    for (const Case& c : cases) {
        NetUrlDefine::kCDNUrlPrefixs = {c.server};
        EXPECT_EQ(SdkSettings::Get().WebSiteAddress(), c.site);
        EXPECT_EQ(SdkSettings::Get().SupportMailAddress(), c.mail);
    }
    // The server is still the last case of the loop, so this mail goes to the IPv6 address, with
    // its @, brackets and colons percent-encoded.
    GameHelper::GotoEmail_ContactUs();
    Pump(2);
    const auto mails = Events("mail", "device");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0]["params"]["link"].get<std::string>().starts_with("mailto:support%40%5BIPv6%3A%3A%3A1%5D?"))
        << mails[0]["params"]["link"];

    // Values set by hand win over those derived from the server, which is still configured here.
    SdkSettings own = SdkSettings::Defaults();
    own.webSite = "https://site.test";
    own.supportMail = "help@site.test";
    SdkSettings::Set(own);
    EXPECT_EQ(SdkSettings::Get().WebSiteAddress(), "https://site.test");
    EXPECT_EQ(SdkSettings::Get().SupportMailAddress(), "help@site.test");
    SdkSettings::Set(SdkSettings::Defaults());
    NetUrlDefine::kCDNUrlPrefixs = hosts;
}

} // namespace
} // namespace pv::test
