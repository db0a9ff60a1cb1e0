/*
 * Calls the event builders of StatisticsHelper and reads the recorded events back to check names,
 * key order, value types and which optional keys are left out. StatJson covers the writer that
 * turns a StatMap into text, without a facade. The other groups set up what a builder reads, such
 * as device storage, the current picture, the gallery hook or a remote setting, then send and look
 * at the parameters. Some of that state is static, so tests that change the picture name or the
 * gallery hook put it back.
 */
#include "game/services/analytics/StatisticsHelper.h"

#include <gtest/gtest.h>

#include "game/core/data/GlobalData.h"
#include "game/services/analytics/StatValue.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

using Statistics = ServicesTest;

// A float with a whole value is written without a fraction, while a double keeps its ".0", so the
// C++ type passed to Insert changes the output. A null entry leaves neither a key nor a stray
// comma.
TEST(StatJson, WritesTheWireFormOfEachKindInOrderAndLeavesNullsOut) {
    StatMap map;
    // The two bytes are the UTF-8 form of one character, U+00E9, and must come out as a single
    // escape, not as two.
    map.Insert("text", std::string("caf\xC3\xA9 \"q\"\\\n"));
    map.Insert("null", std::monostate{});
    map.Insert("int", 3);
    map.Insert("float", 1500.0f);
    map.Insert("double", 2.0);
    map.Insert("small", 0.006);
    map.Insert("enum", StatEnum{4});
    EXPECT_EQ(ToStatJson(map),
              R"({"text":"caf\u00E9 \"q\"\\\n","int":3,"float":1500,"double":2.0,"small":0.006,"enum":4})");
    EXPECT_EQ(ToStatJson(StatMap{}), "{}");
}

TEST_F(Statistics, TheLaunchEventCarriesItsKeysInOrderThenTheDayCounters) {
    // The free space is reported in units of 1,000,000 bytes: 1500000000 becomes 1500, where units
    // of 1024 * 1024 would give 1430.
    StartDevice(R"({"freeStorage": 1500000000})");
    BootFacade();
    GlobalData::SetAppLaunchDailyCount(3);
    GlobalData::SetUserGroupId(42);
    StatisticsHelper::Send_AppLaunch(Action_AppLaunch::app_launch);
    StatisticsHelper::Send_AppFirstLaunch(Action_AppFirstLaunch::first_open);

    const auto launch = Events("act_app_launch");
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(Keys(launch[0]), (std::vector<std::string>{"e_action", "e_number", "e_source", "e_amount",
                                                         "e_group_number", "e_retention_days", "e_play_days"}));
    // The launch count goes out as text, while the amount and the group below stay numbers.
    EXPECT_EQ(launch[0]["params"]["e_number"], "3");
    EXPECT_EQ(launch[0]["params"]["e_source"], "other");
    EXPECT_EQ(launch[0]["params"]["e_amount"], 1500);
    EXPECT_EQ(launch[0]["params"]["e_group_number"], 42);
    const auto first = Events("act_first_open");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["params"]["e_action"], "first_open");
}

TEST_F(Statistics, UnknownFreeStorageLeavesTheAmountOut) {
    // Off Android the extension knows no storage figure.
    StartDevice(R"({"platform": "WebGLPlayer"})");
    BootFacade();
    StatisticsHelper::Send_AppLaunch(Action_AppLaunch::launch_success);
    EXPECT_FALSE(StatisticsHelper::SendDic().Contains("e_amount"));
    // Shows that the dictionary was filled by the send, so the missing amount above is not just
    // the result of an empty map.
    EXPECT_TRUE(StatisticsHelper::SendDic().Contains("e_source"));
}

TEST(StatisticsSources, TheLaunchSourceFollowsTheEnterTypeAndPushTime) {
    EXPECT_EQ(StatisticsHelper::Get_Source_AppLaunch(1, ""), "other");
    // With a push time given, the enter type picks the prefix and the time is added after an
    // underscore. The cases without a time give "other".
    EXPECT_EQ(StatisticsHelper::Get_Source_AppLaunch(5, "20260105_1000"), "brewline_notify_20260105_1000");
    EXPECT_EQ(StatisticsHelper::Get_Source_AppLaunch(0, "20260103_1800"), "local_notify_20260103_1800");
    EXPECT_EQ(StatisticsHelper::Get_Source_AppLaunch(9, ""), "other");
}

TEST_F(Statistics, BuildersKeepTheirOptionalKeysAndForms) {
    BootFacade();
    CGameSettings::picName = "fox";
    // The same rating of 4 is passed twice, but only the rate action may carry it as e_number.
    StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate::rate, 4);
    StatisticsHelper::Send_Dlg_Rate(Action_Dlg_Rate::close, 4);
    // The two Continue actions differ on the wire: the finish page sends "continue", the detail
    // page "Continue".
    StatisticsHelper::PageFinish(PageFinishProp::Continue, "daily");
    StatisticsHelper::Send_Detail_Page(Action_Detail_Page::Continue, Status_Detail_Page::finished, "");
    // The enumerator ends in an underscore because delete is a C++ keyword; the event must carry
    // the plain word.
    StatisticsHelper::Send_Detail_Page(Action_Detail_Page::delete_, Status_Detail_Page::unfinish, "my_work");
    StatisticsHelper::Send_SettingEvent(Action_Setting::show, Object_Setting::none);
    StatisticsHelper::Send_Act_Tools(Action_Act_Tools::get, StatisticsPropType::Hint, 2, 5,
                                     Source_Act_Tools::rewarded_ad);
    // The empty string and the zero leave their keys out, so only three keys remain below.
    StatisticsHelper::Send_Ads_Revdata("INTER", "net", 0.5, "", 0);

    const auto rates = Events("dlg_rate");
    EXPECT_EQ(rates[0]["params"]["e_number"], "4");
    EXPECT_FALSE(rates[1]["params"].contains("e_number"));
    EXPECT_EQ(Events("page_finish")[0]["params"]["e_action"], "continue");
    EXPECT_EQ(Events("page_finish")[0]["params"]["e_object"], "fox") << "the picture being painted";
    // The picture name is static and would otherwise leak into the tests that run after this one.
    CGameSettings::picName.clear();
    const auto details = Events("dlg_detail");
    EXPECT_EQ(details[0]["params"]["e_action"], "Continue");
    // An empty scene is still sent as an empty string, unlike the settings event below, where an
    // object of none drops its key.
    EXPECT_EQ(details[0]["params"]["e_scenes"], "");
    EXPECT_EQ(details[1]["params"]["e_action"], "delete");
    EXPECT_FALSE(Events("page_setting")[0]["params"].contains("e_object"));
    const auto tools = Events("act_tools")[0]["params"];
    EXPECT_EQ(tools["e_object"], "hint");
    EXPECT_EQ(tools["e_status"], 5);
    EXPECT_EQ(tools["e_number"], 2);
    EXPECT_EQ(tools["e_source"], "rewarded_ad");
    EXPECT_EQ(Keys(Events("ads_revdata")[0]),
              (std::vector<std::string>{"adunit_format", "network_name", "publisher_revenue"}));
}

TEST_F(Statistics, TheFinishPageNamesTheGalleryCategoryThePictureWasOpenedFrom) {
    struct Case {
        int viewType;
        bool galleryWindow;
        const char* scene;
    };
    // Only view type 0 depends on the gallery window: with one open the category is added, without
    // one the scene is plain "library". A view type with no scene, here 7, gives an empty string.
    const Case cases[] = {
        {0, true, "library_Animal"}, {0, false, "library"}, {1, true, "daily"}, {2, true, "my_work"}, {7, true, ""}};
    for (const Case& c : cases) {
        // The gallery shows another category by now: the page names the picture's own.
        Services::galleryClassName = [&c]() -> std::optional<std::string> {
            return c.galleryWindow ? std::optional<std::string>("Flower") : std::nullopt;
        };
        EXPECT_EQ(StatisticsHelper::GetFinishPageScene(c.viewType, "Animal"), c.scene) << c.viewType;
    }
    // The hook is static and refers to the local case table, so it must be cleared before the test
    // ends. An unset hook then has to count as no gallery window.
    Services::galleryClassName = nullptr;
    EXPECT_EQ(StatisticsHelper::GetFinishPageScene(0, "Animal"), "library") << "no gallery window";
}

TEST_F(Statistics, AdFailuresGoOutOnlyWhileTheRemoteSwitchIsOn) {
    BootFacade();
    // Sent before the remote setting exists, so nothing may be recorded. The same call is repeated
    // once the setting is on.
    StatisticsHelper::Send_Ads_PlayFail(AdsLoadingFail_AdType::rv, Scenes_ShowAd::get_hint, "unit", -23, "m", "", 1,
                                        "");
    EXPECT_TRUE(Events("ads_showfail").empty());
    Services::SetRemoteSettings({{"set_aderror_events_trans", "on"}});
    StatisticsHelper::Send_Ads_PlayFail(AdsLoadingFail_AdType::rv, Scenes_ShowAd::get_hint, "unit", -23, "m", "", 1,
                                        "");
    const auto fails = Events("ads_showfail");
    ASSERT_EQ(fails.size(), 1u);
    // Empty texts go out as a single space, so these two keys are present with a value even when
    // there is nothing to say.
    EXPECT_EQ(fails[0]["params"]["adloadfailureinfo"], " ");
    EXPECT_EQ(fails[0]["params"]["mediatednetworkerrormessage"], " ");
    EXPECT_EQ(fails[0]["params"]["code"], "-23");
    EXPECT_EQ(fails[0]["params"]["from"], 1);
}

} // namespace
} // namespace pv::test
