/*
 * Runs the SDK facade from boot to analytics on the simulated device. BootFacade brings up
 * SDKManager and logs in; the tests then call the manager directly or send JSON callbacks to the
 * VLListener receivers, and pump frames so that these are handled. Outcomes are read from the
 * manager's state, from the log and from the records kept per channel, which stay across a
 * restart. Device behaviour that differs from the default is set with StartDevice before booting.
 */
#include <gtest/gtest.h>

#include "framework/runtime/core/AppEventManager.h"
#include "game/services/analytics/ExceptionHunter.h"
#include "game/services/sdk/SDKManager.h"
#include "game/services/sdk/velmora/VLModules.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

using Facade = ServicesTest;

TEST_F(Facade, FirstStartInstallsAndLogsInAndTheNextStartIsTheSamePlayer) {
    std::vector<std::string> logins;
    // Registered ahead of the boot, because the login succeeds while BootFacade runs.
    AppEventManager::RegistEvent(AppEventType::SDK_Login_Success_, EventHandler([&](const std::any& payload) {
                                     logins.push_back(std::any_cast<AppEventArgs::SDK_Login_Success>(payload).zkid);
                                 }));
    SDKManager& sdk = BootFacade();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_FALSE(logins[0].empty());
    EXPECT_EQ(sdk.Zkid(), logins[0]);
    EXPECT_TRUE(sdk.isGameServerStarted);

    const auto installs = Events("install", "sdk");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_TRUE(installs[0]["params"]["first"].get<bool>());
    const auto firstLogin = Events("login", "sdk");
    ASSERT_EQ(firstLogin.size(), 1u);
    EXPECT_EQ(firstLogin[0]["params"]["accountType"], 0);
    // The distinct id and the install referrer follow the install.
    EXPECT_FALSE(Events("user_set", "thinkinggame").empty());
    EXPECT_FALSE(Events("user_setonce", "thinkinggame").empty());
    // So do the country code and the push token.
    EXPECT_EQ(sdk.CountryCode, "US");
    bool tokenSent = false;
    // Several user_set records exist and only one need carry the token; value() gives an empty
    // text for those without the key.
    for (const auto& record : Events("user_set", "thinkinggame"))
        tokenSent = tokenSent || record["params"].value("u_firebase_regis_token", "").starts_with("pt_");
    EXPECT_TRUE(tokenSent);

    Restart();
    logins.clear();
    // Registered anew for the second run. Exactly one login is expected below, so the handler from
    // before the restart must no longer be called.
    AppEventManager::RegistEvent(AppEventType::SDK_Login_Success_, EventHandler([&](const std::any& payload) {
                                     logins.push_back(std::any_cast<AppEventArgs::SDK_Login_Success>(payload).zkid);
                                 }));
    // Taken from the first run's record, to be compared with the player that the second run logs
    // in.
    const std::string first = firstLogin[0]["params"]["zkid"];
    BootFacade();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0], first);
    const auto installsAgain = Events("install", "sdk");
    // Records of both runs are kept, so the second start's install is at index 1.
    ASSERT_EQ(installsAgain.size(), 2u);
    EXPECT_FALSE(installsAgain[1]["params"]["first"].get<bool>());
    // Known to the SDK: the cached account.
    EXPECT_EQ(Events("login", "sdk").back()["params"]["accountType"], 11);
}

TEST_F(Facade, EventsReachTheChannelsWithTheirKeysInOrderAndMappedNamesTheirToken) {
    SDKManager& sdk = BootFacade();
    StatMap properties;
    properties.Insert("e_action", std::string("show"));
    properties.Insert("e_number", 3);
    properties.Insert("value", 2.0);
    sdk.SendEvent("top20p", properties);
    sdk.SendEvent("act_tab", properties);

    // Both events carry the same properties, so differences between them come from their names
    // alone.
    const auto top = Events("top20p");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["channel"], "facebook,thinkinggame,google_analytics");
    EXPECT_EQ(Keys(top[0]), (std::vector<std::string>{"e_action", "e_number", "value"}));
    EXPECT_EQ(Events("act_tab").size(), 1u);
    // One attribution event: for the mapped name only.
    EXPECT_EQ(Events("track_event", "adjust").size(), 1u);
}

TEST_F(Facade, PropertiesTravelAsTextWithTheirTraceType) {
    SDKManager& sdk = BootFacade();
    // Booting has already written records to this channel, so the new ones are counted from here.
    const auto before = Records("thinkinggame").size();
    sdk.SendProperty("u_group_number", 7, SDKPropertyType::SetUserProperty, true);
    sdk.SendProperty("u_once", 1, SDKPropertyType::SetOnceProperty, false);
    sdk.SendProperty("u_add", 1, SDKPropertyType::SetAddedProperty, false);
    // An empty map sends nothing: four calls, three records.
    sdk.SendProperty(StatMap{}, SDKPropertyType::SetUserProperty, true);

    const auto records = Records("thinkinggame");
    ASSERT_EQ(records.size(), before + 3);
    EXPECT_EQ(records[before]["event"], "user_set");
    // The number 7 arrives as the text "7"; comparing the dump catches a change of type as well as
    // of value.
    EXPECT_EQ(records[before]["params"].dump(), R"({"u_group_number":"7"})");
    EXPECT_EQ(records[before + 1]["event"], "user_setonce");
    EXPECT_EQ(records[before + 2]["event"], "user_add");
    // The last argument decides whether Google Analytics gets the property too. The later u_once
    // and u_add passed false, so u_group_number is still the last one there.
    EXPECT_EQ(Events("user_properties", "google_analytics").back()["params"].dump(), R"({"u_group_number":"7"})");
}

TEST_F(Facade, LoginErrorsStartTheGameServerOnlyForTheirCodeAndOnce) {
    // Has to come before the boot, since the login is tried during it.
    StartDevice(R"({"loginError": 1207})");
    BootFacade();
    SDKManager& sdk = *SDKManager::Instance();
    // The login failed, yet error 1207 lets the game server start; the player's id stays empty.
    EXPECT_TRUE(sdk.isGameServerStarted);
    EXPECT_EQ(Events("start_game_server", "sdk").size(), 1u);
    velmora::VLError error;
    error.errorCode = 1207;
    // The same error again, given straight to the manager, must not start the server a second
    // time.
    sdk.OnLoginError(error);
    EXPECT_EQ(Events("start_game_server", "sdk").size(), 1u);
    EXPECT_TRUE(sdk.Zkid().empty());
}

TEST_F(Facade, ASessionThatCannotBeReadIsALoginErrorAndSecretsStayOutOfTheLog) {
    // Debug output is switched on before the boot so that the login's own messages are covered by
    // the search for secrets.
    velmora::VLSettings::Get().debug = true;
    SDKManager& sdk = BootFacade();
    const std::string player = sdk.Zkid();
    // A success whose session is not JSON is handled as a login error with code 0, and so is an
    // error whose own text cannot be parsed. Neither replaces the player who is already logged in.
    engine::NativeCalls::Send("VLListener.VLAccount", "onCommonResult",
                              R"({"callback_function_name":"OnLoginSuccess","session":"not json"})");
    engine::NativeCalls::Send("VLListener.VLAccount", "onCommonResult",
                              R"({"callback_function_name":"OnLoginError","error":"broken"})");
    Pump(2);
    // The push token reaches the analytics module as a user property, but not the log.
    sdk.OnSdkPushRegisterReadyMessage(true, "pt_SECRET123");
    // The settings are shared, so the flag is put back for the tests that follow.
    velmora::VLSettings::Get().debug = false;
    // The property's name must be in the log: it proves that the call was logged, and only then
    // does the missing token mean anything.
    EXPECT_TRUE(Logged("u_firebase_regis_token"));
    EXPECT_FALSE(Logged("pt_SECRET123"));
    EXPECT_EQ(sdk.Zkid(), player);
    EXPECT_TRUE(Logged("OnLoginError, code=0"));
    // The real login's session key was never logged.
    const auto publisher = engine::ParseJson(engine::ReadText(root / "device" / "publisher.json").value());
    ASSERT_TRUE(publisher);
    const std::string sessionKey = publisher->value("sessionKey", "");
    // Without a key to look for, the check below would prove nothing.
    ASSERT_FALSE(sessionKey.empty());
    EXPECT_FALSE(Logged(sessionKey));
}

TEST_F(Facade, AnUnsupportedCallbackIsAnExceptionLineAndTheQueueGoesOn) {
    SDKManager& sdk = BootFacade();
    // Brought up before the bad callbacks are sent, so that it is there to report them.
    ExceptionHunter::Instance();
    // Callbacks without an implementation alternate with ones that have one. The country code
    // changing to NZ shows that an exception in one callback does not hold up those queued behind
    // it.
    engine::NativeCalls::Send("VLListener.VLAccount", "onCommonResult", R"({"callback_function_name":"OnLogout"})");
    engine::NativeCalls::Send("VLListener.VLSdkUtils", "onCommonResult",
                              R"({"callback_function_name":"onFetchCountryCodeResult","countryCode":"NZ"})");
    engine::NativeCalls::Send("VLListener.VLAccount", "onCommonResult", R"({"callback_function_name":"NoSuchName"})");
    engine::NativeCalls::Send("VLListener.VLAppRate", "onCommonResult",
                              R"({"callback_function_name":"OnAppRateClickClose","msg":""})");
    Pump(2);
    EXPECT_TRUE(Logged("not implemented: OnLogout"));
    EXPECT_EQ(sdk.CountryCode, "NZ");
    // Each callback is its own error, not one merged report.
    PumpSeconds(7);
    std::vector<std::string> sources;
    // Only reports about missing implementations count, so that an unrelated error cannot change
    // the number. OnLogout and NoSuchName leave one each.
    for (const auto& report : Events("act_error", "thinkinggame"))
        if (report["params"]["e_source"].get<std::string>().find("not implemented") != std::string::npos)
            sources.push_back(report["params"]["e_source"]);
    EXPECT_EQ(sources.size(), 2u) << ::testing::PrintToString(sources);
}

TEST_F(Facade, TheFirstUseOfTheAnalyticsModuleSetsTheGraphicsPropertiesOnce) {
    BootFacade();
    std::vector<engine::Json> graphics;
    // Other set-once properties are sent during the boot too; the device type key picks out the
    // graphics record, which holds all six properties together.
    for (const auto& record : Events("user_setonce", "thinkinggame"))
        if (record["params"].contains("vl__graphics_device_type")) graphics.push_back(record["params"]);
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_EQ(graphics[0]["vl__graphics_api_version"], "OpenGLES3_0");
    EXPECT_EQ(graphics[0].size(), 6u);
}

TEST_F(Facade, RepliesOfTheExtensionBecomeResults) {
    // One reply text with the outcome it means for a save and for a share.
    struct Case {
        const char* reply;
        SavePhotoResult save;
        ShareResult share;
    };
    // The same digit means opposite things: "0" is a saved photo but a failed share, "1" a failed
    // save but a completed share. Text that is no number is an unknown failure for a save, yet
    // counts as success for a share.
    for (const Case& c : {Case{"0", SavePhotoResult::Success, ShareResult::Failed},
                          Case{"2", SavePhotoResult::Failed_AccessRestrict, ShareResult::Cancel},
                          Case{"1", SavePhotoResult::Failed, ShareResult::Success},
                          Case{"", SavePhotoResult::Failed_Unknow, ShareResult::Success},
                          Case{"abc", SavePhotoResult::Failed_Unknow, ShareResult::Success}}) {
        EXPECT_EQ(SDKBase::ToSavePhotoResult(c.reply), c.save) << c.reply;
        EXPECT_EQ(SDKBase::ToShareResult(c.reply), c.share) << c.reply;
    }
}

TEST_F(Facade, APushMessageSetsTheEnterTypeAndPushTime) {
    SDKManager& sdk = BootFacade();
    // A message that cannot be parsed still sets the enter type to 5; only the push time stays
    // empty.
    sdk.OnReceiveNotificationMessage("fcm", 1, "not json");
    EXPECT_EQ(sdk.GetEnterType(), 5);
    EXPECT_TRUE(sdk.GetPushTime().empty());
    // The time is taken as it stands from the Time field, the one that the daily reminders also
    // carry in their data.
    sdk.OnPushNotificationClickBack(R"({"Time":"20260105_1000"})");
    EXPECT_EQ(sdk.GetPushTime(), "20260105_1000");
}

TEST_F(Facade, AttributionIsReadEveryThreeSecondsUntilKnown) {
    StartDevice(R"({"attributionAtRead": 4})");
    SDKManager& sdk = BootFacade();
    int calls = 0;
    std::string network;
    sdk.GetAttributionFromAdjust([&](const engine::Json& value) {
        ++calls;
        network = value.value("network", "");
    });
    // With the answer ready at the fourth read, reads at 3, 6 and 9 seconds find nothing. The one
    // at 12 falls within the next three seconds, which end at 12.5.
    PumpSeconds(9.5f);
    EXPECT_EQ(calls, 0);
    PumpSeconds(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(network, "Organic");
    // Long enough for three more reads; the count staying at 1 shows that the callback is not
    // called again once the attribution is known.
    PumpSeconds(10);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace pv::test
