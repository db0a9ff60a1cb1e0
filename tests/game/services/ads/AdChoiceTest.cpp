/*
 * Plays the ad choice of the game against the device's test network, from the request for a reward
 * down to the analytics records. A test starts a phone profile, boots the facade and initialises
 * the ads, then asks for an ad and pumps frames while the network shows it. Outcomes are read from
 * three places: the callback results, the state of the network, and the events written to the
 * analytics file. The pacing tests at the end work on the cooldown and the picture count directly,
 * most of them without a device.
 */
#include <gtest/gtest.h>

#include "device/AdNetwork.h"
#include "engine/net/HttpClient.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/ads/AdController.h"
#include "game/services/ads/AdManager.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

/// The facade and the ads started on the device's test network, every ad loaded.
class AdChoice : public ServicesTest {
protected:
    // A profile has to be in place before the facade boots, so the device is started again with
    // it; an empty one keeps the default phone from SetUp. The last second gives the ads time to
    // load.
    void StartAds(const std::string& profile = {}) {
        if (!profile.empty()) StartDevice(profile);
        BootFacade();
        SDKManager::InitAdSDK();
        PumpSeconds(1);
    }
    // Keeps every answer in order, so a callback that comes twice or not at all shows up as well
    // as a wrong value.
    std::function<void(bool)> Recorder() {
        return [this](bool result) { results.push_back(result); };
    }
    std::vector<bool> results;
};

TEST_F(AdChoice, ARewardedAdGrantsItsRewardOnlyWhenPlayedToTheEnd) {
    StartAds();
    UIAdLogicCtrl& ui = UIAdLogicCtrl::Instance();
    ASSERT_TRUE(ui.CanUIWatchVideoAd());

    ui.WatchAllAdWithCheckTip(Scenes_ShowAd::unlock_pic, "p1", Recorder());
    Pump(2);
    ASSERT_TRUE(device::AdNetwork::IsShowingFullScreen());
    // Too short for the reward: the second ad below needs up to 6 s before it grants one.
    PumpSeconds(1);
    // Closed early: nothing at all, and the ad loads again.
    device::AdNetwork::PressClose();
    PumpSeconds(1);
    EXPECT_FALSE(device::AdNetwork::IsShowingFullScreen());
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(AdManager::Instance().CanWatchVideoAD());

    ui.WatchAllAdWithCheckTip(Scenes_ShowAd::get_hint, "", Recorder());
    PumpSeconds(6);
    // The reward is there while the ad is still on the screen. Closing it afterwards must not
    // grant it a second time, which the same check after the close proves.
    EXPECT_EQ(results, (std::vector<bool>{true}));
    device::AdNetwork::PressClose();
    PumpSeconds(1);
    EXPECT_EQ(results, (std::vector<bool>{true}));

    std::vector<std::string> actions;
    for (const auto& event : Events("ad_show_rate"))
        actions.push_back(event["params"]["e_action"]);
    // The first two entries are the ad closed early, which was shown but has no show_success. The
    // last three belong to the ad played to its end.
    EXPECT_EQ(actions, (std::vector<std::string>{"try_to_show", "show", "try_to_show", "show", "show_success"}));
    EXPECT_EQ(Events("ad_show_rate")[0]["params"]["e_source"], "p1");
}

TEST_F(AdChoice, WithoutARewardedAdARewardUsesTheInterstitialDespiteItsCooldown) {
    StartAds(R"({"rewarded": {"fill": false}})");
    AdManager& ads = AdManager::Instance();
    // The length has to be set before the start, because a cooldown started without a length
    // counts as none.
    ads.CooldownControl()->cooldownTime_InterstitialAD = 60;
    ads.StartCooldown_InterstitialAD();
    ASSERT_FALSE(ads.CanShowInterstitialAD(false));

    UIAdLogicCtrl& ui = UIAdLogicCtrl::Instance();
    // Between screens the cooldown holds and nothing is called back.
    ui.DoWatchInterstitialAD(Scenes_ShowAd::enter_pic, "p1", Recorder(), false);
    // The refusal arrives within the call, before any frame is pumped.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // Emptied so that the single true below can only come from the reward request.
    results.clear();

    // The same interstitial that was just held back is shown here: a player who asks for a reward
    // is not made to wait for the cooldown.
    ui.WatchAllAdWithCheckTip(Scenes_ShowAd::click_watermark, "p1", Recorder());
    Pump(2);
    ASSERT_TRUE(device::AdNetwork::IsShowingFullScreen());
    PumpSeconds(4);
    device::AdNetwork::PressClose();
    PumpSeconds(1);
    EXPECT_EQ(results, (std::vector<bool>{true}));
}

TEST_F(AdChoice, WhenNothingCanBeShownTheRewardIsRefused) {
    StartAds(R"({"rewarded": false, "interstitial": false})");
    UIAdLogicCtrl& ui = UIAdLogicCtrl::Instance();
    EXPECT_FALSE(ui.CanUIWatchVideoAd());
    ui.WatchAllAdWithCheckTip(Scenes_ShowAd::unlock_pic, "p1", Recorder());
    // The answer comes at once, without a frame, so a caller waiting for its reward is not left
    // hanging. No try is recorded either, as there was nothing to show.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_TRUE(Events("ad_show_rate").empty());
    EXPECT_FALSE(device::AdNetwork::IsShowingFullScreen());
}

TEST_F(AdChoice, OfflineARewardShowsTheNetworkTipAndSendsNothing) {
    StartAds();
    bool tipped = false;
    // The ads are already loaded at this point, so only the missing network can refuse the reward.
    // The switch is static and is turned back straight after the call, or it would carry over into
    // other tests.
    engine::HttpClient::SetOffline(true);
    Services::showNoNetworkTip = [&] { tipped = true; };
    UIAdLogicCtrl::Instance().WatchAllAdWithCheckTip(Scenes_ShowAd::unlock_pic, "p1", Recorder());
    engine::HttpClient::SetOffline(false);
    EXPECT_TRUE(tipped);
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_TRUE(Events("ad_show_rate").empty());
}

TEST_F(AdChoice, TheReadyFlagIsAnnouncedOnceWhenItChanges) {
    // Boots only the facade, as StartAds would load the ads before the handler below is
    // registered, and the one change would be missed.
    BootFacade();
    std::vector<bool> changes;
    GameEventManager::RegistEvent(GameEventType::UI_TotalAdVideoUIStatusChanged_, EventHandler([&](const std::any& p) {
                                      changes.push_back(
                                          std::any_cast<GameEventArgs::AdVideoUIStatusChangedArgs>(p).isReady);
                                  }));
    UIAdLogicCtrl::Instance();
    SDKManager::InitAdSDK();
    PumpSeconds(1);
    // Several kinds of ad become ready during this second, yet the flag goes from false to true
    // just once.
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

// The balance may go below zero and must not be clamped. It runs 1, 0, -1, 0, 1; held at zero it
// would run 1, 0, 0, 1, and the banner would appear at the fourth step, while no paint view is
// open.
TEST_F(AdChoice, TheBannerShowsWhileItsBalanceIsAboveZero) {
    StartAds();
    UIAdLogicCtrl& ui = UIAdLogicCtrl::Instance();
    const auto step = [&](void (UIAdLogicCtrl::*call)()) {
        (ui.*call)();
        // The call has to travel to the device and take effect before the visibility is read.
        Pump(2);
        return device::AdNetwork::IsBannerVisible();
    };
    EXPECT_TRUE(step(&UIAdLogicCtrl::ShowBanner));  // paint view shown: 1
    EXPECT_FALSE(step(&UIAdLogicCtrl::HideBanner)); // finish window opens: 0
    EXPECT_FALSE(step(&UIAdLogicCtrl::HideBanner)); // paint view hides: -1
    EXPECT_FALSE(step(&UIAdLogicCtrl::ShowBanner)); // finish window closes: 0
    EXPECT_TRUE(step(&UIAdLogicCtrl::ShowBanner));  // next paint view: 1
}

TEST_F(AdChoice, ATestBannerShownBeforeItsFirstAdAppearsWithItAndBooksOnlyWhatIsSeen) {
    using device::AdNetwork;
    BootFacade();
    SDKManager::InitAdSDK();
    // Shown as soon as it is made, before its first ad has loaded.
    test::StepUntil([&] { return !Events("create_banner", "ads").empty(); }, [&] { Pump(); }, 300);
    const auto created = Events("create_banner", "ads");
    ASSERT_EQ(created.size(), 1u);
    // Guards the premise of the test: if the banner had loaded already, showing it now would not
    // cover the wait for the first ad.
    ASSERT_TRUE(Events("loaded", "ads").empty() || Events("loaded", "ads").back()["params"]["format"] != "BANNER");
    const std::string unit = created[0]["params"]["unit"];
    AdNetwork::ShowBanner(unit);
    AdNetwork::StartBannerAutoRefresh(unit);
    EXPECT_FALSE(AdNetwork::IsBannerVisible()) << "no ad yet";
    const auto impressions = [&] {
        int count = 0;
        for (const auto& record : Events("impression", "ads"))
            count += record["params"]["format"] == "BANNER";
        return count;
    };
    PumpSeconds(1);
    ASSERT_TRUE(AdNetwork::IsBannerVisible()) << "it shows with its first ad";
    EXPECT_EQ(impressions(), 1);
    PumpSeconds(30);
    EXPECT_EQ(impressions(), 2) << "a refresh on the screen is one more";
    AdNetwork::HideBanner(unit);
    // Longer than the 30 s in which a visible banner was refreshed above, so a refresh that
    // ignored the hiding would be counted.
    PumpSeconds(31);
    EXPECT_EQ(impressions(), 2) << "nothing is booked while hidden";
    // Shown and hidden again in one frame, as windows handing the banner on do: never on the screen, never booked.
    AdNetwork::ShowBanner(unit);
    AdNetwork::HideBanner(unit);
    PumpSeconds(1);
    EXPECT_EQ(impressions(), 2);
    AdNetwork::ShowBanner(unit);
    PumpSeconds(1);
    EXPECT_EQ(impressions(), 3);
}

TEST_F(AdChoice, FailedLoadsAreRetriedAfterGrowingWaitsOfGameTime) {
    StartAds(R"({"interstitial": {"failLoads": 3}})");
    int fails = 0;
    // Registered after StartAds, so the failure during its first second is not counted and fails
    // stays one behind the number of failed loads.
    AppEventManager::RegistEvent(AppEventType::Ad_Load_Fail, EventHandler([&](const std::any&) { ++fails; }));
    // The first failure came with the start; the next ones after 2 and 4 s.
    PumpSeconds(2.5f);
    EXPECT_EQ(fails, 1);
    PumpSeconds(4.5f);
    EXPECT_EQ(fails, 2);
    EXPECT_FALSE(AdManager::Instance().CheckInterstitialADStateNow());
    // By now all three failures are used up, so the load after the third wait succeeds, and the
    // success puts the attempt count back to 0.
    PumpSeconds(9);
    EXPECT_TRUE(AdManager::Instance().CheckInterstitialADStateNow());
    EXPECT_EQ(AdManager::Instance().Interstitial()->_retryAttempt, 0);
}

TEST_F(AdChoice, TheNetworkLearnsThePlayerAtLogin) {
    StartAds();
    EXPECT_EQ(device::AdNetwork::UserId(), SDKManager::Instance()->Zkid());
    // A login after the start has to replace the id that the network was given first.
    AppEventManager::DispatchEvent(AppEventType::SDK_Login_Success_, AppEventArgs::SDK_Login_Success{"later"});
    EXPECT_EQ(device::AdNetwork::UserId(), "later");
}

TEST(AdPacing, TheCooldownTableKeepsValidPairsInOrder) {
    using Pair = AdController::IVPicCountCD;
    // "x,5" has no number for its count and "20" has no second value, so both are dropped without
    // harming their neighbours.
    EXPECT_EQ(AdController::ParseCooldownTable("0,90|10,45|x,5|20"), (std::vector<Pair>{{0, 90}, {10, 45}}));
    // The pairs come back sorted by picture count, whatever order the text has them in.
    EXPECT_EQ(AdController::ParseCooldownTable("20,10|5,30"), (std::vector<Pair>{{5, 30}, {20, 10}}));
    // A cooldown of 0 and a count below 0 are both invalid, which leaves an empty table.
    EXPECT_TRUE(AdController::ParseCooldownTable("5,0|-1,20").empty());
    EXPECT_TRUE(AdController::ParseCooldownTable("").empty());
}

TEST(AdPacing, BothCooldownsMustEndBeforeAnInterstitial) {
    AdCooldownControl cooldown;
    cooldown.StartCooldown_InterstitialAD();
    // Mind the sense of this method: true means that the cooldown is over and an interstitial may
    // be shown.
    EXPECT_TRUE(cooldown.IsCooldown_InterstitialAD()) << "no length yet: no cooldown";
    cooldown.cooldownTime_InterstitialAD = 60;
    cooldown.StartCooldown_InterstitialAD();
    cooldown.StartCooldown_InterstitialAD_Additional(25);
    cooldown.StartCooldown_InterstitialAD_Additional(10);
    // After 40 s the additional waits are over, even if they were added up to 25 + 10 = 35 s. Only
    // the main cooldown of 60 s still holds the ad back.
    cooldown.UpdateCooldown_InterstitialAD(40);
    EXPECT_FALSE(cooldown.IsCooldown_InterstitialAD());
    // A shorter length ends the running cooldown on the next step.
    cooldown.cooldownTime_InterstitialAD = 30;
    // The 40 s already passed exceed the new length of 30 s, so the smallest step is enough to end
    // it.
    cooldown.UpdateCooldown_InterstitialAD(0.01f);
    EXPECT_FALSE(cooldown.m_IsInterstitialADInCooldown);
    EXPECT_TRUE(cooldown.IsCooldown_InterstitialAD());
}

TEST_F(AdChoice, InterstitialsAreAllowedFromTheThirdPictureOrTheSecondDay) {
    AdController& pacing = AdController::Instance();
    GlobalData::SetRetentionDayCount(1);
    EXPECT_FALSE(pacing.AllowShowInterstitialAD());
    for (int i = 0; i < 3; ++i)
        GameEventManager::DispatchEvent(GameEventType::Paint_PreFinishAllPaint_);
    EXPECT_TRUE(pacing.AllowShowInterstitialAD());

    // Set below three on purpose, so that from here only the day count can allow the ad.
    pacing._CurrentFinishPicCount = 2;
    GlobalData::SetRetentionDayCount(5);
    // New settings count only once the refresh event is sent. With group A the fifth day does not
    // help, and 2 finished pictures fall under the pair 0,90 because the next one starts at 10.
    Services::SetRemoteSettings({{"test_inter_start_2nd_day", "A"}, {"set_ad_cd_time", "0,90|10,45"}});
    GameEventManager::DispatchEvent(GameEventType::Data_RefreshNetGlobalConfig);
    EXPECT_FALSE(pacing.AllowShowInterstitialAD());
    EXPECT_EQ(pacing._ivCoolDownTime, 90);
    // Group B lets the later day count. The table "5,0" holds no valid pair, so the earlier
    // cooldown of 90 s stays in force.
    Services::SetRemoteSettings({{"test_inter_start_2nd_day", "B"}, {"set_ad_cd_time", "5,0"}});
    GameEventManager::DispatchEvent(GameEventType::Data_RefreshNetGlobalConfig);
    EXPECT_TRUE(pacing.AllowShowInterstitialAD());
    EXPECT_EQ(pacing._ivCoolDownTime, 90);
}

} // namespace
} // namespace pv::test
