/*
 * Drives the statistics proxies with the game's own events and checks what they send and what they
 * remember. Finished pictures, ad impressions, shown list items and funnel steps go in through
 * event managers, components or static calls; the recorded events come out, and counters are read
 * from the proxies' data. Several tests write a proxy's file, restart and load again to show which
 * state outlives a run. Others move the game clock or call OnTick directly, so days pass without
 * waiting.
 */
#include "game/services/analytics/StatisticsProxy.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/NetData.h"
#include "game/services/ads/AdEventManager.h"
#include "game/services/analytics/LiquidityStatisticsProxy.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

/// The facade and the statistics proxies, loaded from the data folder.
class PlayerStatistics : public ServicesTest {
protected:
    // The ad earnings proxy is not part of this set; tests that need it add it themselves, after
    // the facade has booted.
    void StartProxies() {
        BootFacade();
        AddLoadedProxy<StatisticsProxy>();
        AddLoadedProxy<LiquidityStatisticsProxy>();
    }
    // Goes through the event manager and not to a proxy, so a proxy sees a finish only if it is
    // listening by then.
    static void Finish(const std::string& picture) {
        GameEventArgs::Paint_FinishAllPaint finish;
        finish.picNameID = picture;
        GameEventManager::DispatchEvent(GameEventType::Paint_FinishAllPaint_, finish);
    }
    static void Impression(AdType type, double revenue) {
        AppEventArgs::Ad_Event event;
        event.adEvent = AppEventType::Ad_Revenue_;
        event.adType = type;
        event.adFormat = type == AdType::Banner ? "BANNER" : "REWARDED";
        event.networkName = "net";
        event.revenue = revenue;
        AppEventManager::DispatchEvent(AppEventType::Ad_Revenue_, event);
    }
    /// Sets the game's clock (as a server's reply does) this many hours after the device's, and samples it.
    static void GameClockAhead(int hours) {
        const auto ahead = engine::DateTime::Now().AddHours(hours);
        // A failed assertion in a helper only leaves the helper: the calling test would go on with
        // the clock unmoved.
        ASSERT_TRUE(ahead);
        TimeManager::Instance().UpdateTime(static_cast<std::uint64_t>(ahead->ToUnixMilliseconds()));
        TimeManager::Instance().AddDateCount(0);
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        // Names are kept with repeats and in record order, so std::count tells how often an event
        // went out. Events for adjust are looked up apart from these.
        for (const auto& record : Records("facebook,thinkinggame,google_analytics"))
            names.push_back(record["event"]);
        return names;
    }
};

TEST_F(PlayerStatistics, AListItemSeenWhollyForOneSecondIsReportedOnceEver) {
    StartProxies();
    // The area spans 0 to 540 across and 100 to 900 up. An item at y 500 is inside it, while one
    // at y 50 has its position below the lower edge.
    StatisticsImageShowChecker::targetArea = [](ImageShowCheckerViewType) {
        return StatisticsImageShowChecker::Corners{glm::vec3{0, 100, 0}, {0, 900, 0}, {540, 900, 0}, {540, 100, 0}};
    };
    auto makeItem = [](float y) {
        engine::Object* item = engine::Object::CreateWith<engine::ui::RectTransform>("Item");
        auto& rect = static_cast<engine::ui::RectTransform&>(item->transform());
        rect.SetSizeDelta({200, 200});
        rect.SetAnchoredPosition({270, y});
        auto* checker = item->AddComponent<StatisticsImageShowChecker>();
        checker->SetPicName("p1", true);
        checker->SetWindowType(1, "");
        // Reports the picture as loaded by hand, as this item has no loader to do it.
        checker->OnPicLoadFinish(true);
        return item;
    };
    engine::Object* item = makeItem(500);
    auto& rect = static_cast<engine::ui::RectTransform&>(item->transform());
    Pump(36);
    rect.SetAnchoredPosition({270, 50}); // half under the bottom menu
    Pump(5);
    rect.SetAnchoredPosition({270, 500});
    Pump(36);
    // The item has now been in view for 36 + 36 frames, but with a break between. Nothing is sent,
    // so time seen before the break does not count.
    EXPECT_TRUE(Events("act_image_funnel").empty());
    // Makes 66 unbroken frames since the item came back, fewer than the 72 it had in two parts,
    // and this time the event is due.
    Pump(30);
    const auto shows = Events("act_image_funnel");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["params"]["e_action"], "show");
    EXPECT_EQ(shows[0]["params"]["e_scenes"], "daily");
    EXPECT_EQ(shows[0]["params"]["e_status"], "nonreward");

    // A new item with the same picture stays in view far longer and still sends nothing: the
    // memory is kept by picture, not by item.
    makeItem(400);
    Pump(120);
    EXPECT_EQ(Events("act_image_funnel").size(), 1u);
    // The hook is static and would stay in force for later tests.
    StatisticsImageShowChecker::targetArea = nullptr;
}

TEST_F(PlayerStatistics, EachFunnelStepIsSentOncePerPictureButTheOtherEventsEveryTime) {
    StartProxies();
    // The gallery knows the picture, as after its page came.
    std::filesystem::create_directories(Under("/NetConfig/"));
    auto& catalogue = AddLoadedProxy<NetPictureDataProxy>();
    auto picture = std::make_shared<NormalPicture>();
    NetData_GalleryPicture record;
    record.picName = "p1";
    record.picClass = "animals";
    record.picTags = "cat";
    picture->Copy(record);
    // The picture is handed over to the save data and not used again here. Parse comes after, so
    // that it works on data that already holds the picture.
    static_cast<GalleryPictureSaveData*>(catalogue.GetSaveData())->SavePicture(std::move(picture));
    catalogue.Parse();
    using Funnel = StatisticsHelper::ImageFunnel;
    const FunnelEnterData gallery{.classStr = "animals", .picViewType = 0, .picRoomCount = 40, .indexInList = 2};
    // Both steps run twice. The image funnel may keep only the first click and the first enter,
    // while the category funnel counts both clicks.
    for (int i = 0; i < 2; ++i) {
        Funnel::CheckSendImageFunnle(StatisticsImageOperateType::click, "p1", &gallery, 0);
        Funnel::CheckSendImageFunnle(StatisticsImageOperateType::enter, "p1", &gallery, 0);
    }
    Funnel::CheckSendImageFunnle(StatisticsImageOperateType::unfinish, "p1", &gallery, 0.4667f);
    Funnel::CheckSendImageFunnle_Finish("p1", &gallery, 125.6f, 3);

    EXPECT_EQ(Events("act_category_funnel").size(), 3u); // two clicks and the finish
    const auto funnel = Events("act_image_funnel");
    // One each of click, enter, unfinish and finish, in the order of the calls, which the indexes
    // below rely on.
    ASSERT_EQ(funnel.size(), 4u);
    EXPECT_EQ(funnel[0]["params"]["e_scenes"], "library");
    // Numbers go out as rounded text: 0.4667 with two decimals is "0.47", and 125.6 seconds as a
    // whole number is "126".
    EXPECT_EQ(funnel[2]["params"]["e_progress"], "0.47");
    EXPECT_EQ(funnel[3]["params"]["e_number"], "126");
    EXPECT_EQ(funnel[3]["params"]["e_amount"], "3");
    EXPECT_EQ(Events("fb_mobile_content_view", "facebook").size(), 2u);
    EXPECT_EQ(Events("fb_mobile_content_view", "facebook")[0]["params"]["_valueToSum"], 40);

    // The steps are remembered across runs.
    DataManager::Instance().GetData<StatisticsProxy>()->WriteToFile();
    // Must follow the write above: the steps known to the next run come from that file.
    Restart();
    StartProxies();
    Funnel::CheckSendImageFunnle(StatisticsImageOperateType::enter, "p1", &gallery, 0);
    // The records of the first run are still there, so an unchanged count of 4 means the repeated
    // enter was held back.
    EXPECT_TRUE(Events("act_image_funnel").size() == 4u);
}

TEST_F(PlayerStatistics, TheThirdFinishedPictureSendsItsMilestones) {
    StartProxies();
    // The second "a" is no new picture. Four finishes therefore make three pictures, which reaches
    // the milestones ending in 3 but not the one ending in 4.
    for (const char* picture : {"a", "b", "a", "c"})
        Finish(picture);
    const auto names = EventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "u_c_t_24_3"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "u_c_e_0_3"), 1);
    EXPECT_EQ(std::find(names.begin(), names.end(), "u_c_t_48_4"), names.end());
    EXPECT_EQ(Events("track_event", "adjust").size(), 2u);
    // Position 0 means the record starts with this milestone, closed by a bar. It is what keeps
    // the milestone from being sent again.
    EXPECT_EQ(GamePrefs::GetString(LiquidityStatisticsProxy::kRecordKey).find("u_c_t_24_3|"), 0u);

    for (const char* picture : {"d", "e", "f"})
        Finish(picture);
    const auto later = EventNames();
    // Six different pictures are finished by now. The e_0 milestone comes back at every third one,
    // so at 3 and 6, while the t_24 one stays at a single send.
    EXPECT_EQ(std::count(later.begin(), later.end(), "u_c_e_0_3"), 2);
    EXPECT_EQ(std::count(later.begin(), later.end(), "u_c_t_24_3"), 1);
}

TEST(MilestoneRules, BadRulesAreSkippedOneByOne) {
    // Rules are split at the bars, then into a condition and its values. x_1 is of an unknown kind
    // and e_0 has no value, so both go. t_24 loses only "abc" and keeps 5, and r_1 stays, which
    // leaves two.
    const auto rules = LiquidityStatisticsProxy::ParseToConditions("x_1:3|t_24:abc,5|e_0:|r_1:2");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].orgin_condition_str, "t_24");
    EXPECT_EQ(rules[0].conditionValues, (std::vector<int>{5}));
    EXPECT_TRUE(LiquidityStatisticsProxy::ParseToConditions("").empty());
}

TEST_F(PlayerStatistics, AdRevenuePassesItsThresholdsOnceADayAndBannerImpressionsAreSummed) {
    BootFacade();
    auto& earnings = AddLoadedProxy<AdEarningStatisticsDataProxy>();
    AdEventManager::Instance().Init();
    // Impression is static, so this is an ordinary function pointer that needs no object.
    const auto impression = &PlayerStatistics::Impression;
    impression(AdType::Reward, 0.5);
    impression(AdType::Reward, 0.5);
    std::vector<std::string> names = EventNames();
    // The first 0.5 already passes the threshold, and the second on the same day must not send it
    // again. total_adrev has no such limit and follows both impressions.
    EXPECT_EQ(std::count(names.begin(), names.end(), "top10p"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "total_adrev"), 2);
    // The running sum starts again from zero once total_adrev has been sent.
    EXPECT_EQ(earnings.Data()->onceEarning, 0);

    for (double revenue : {0.001, 0.002, 0.003})
        impression(AdType::Banner, revenue);
    // Taken after the banner impressions, so the difference later is just what closing the
    // painting view adds.
    const auto before = Events("ads_revdata").size();
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_Close_,
                                    GameEventArgs::Paint_UI_PaintView_Close{"p1"});
    const auto revdata = Events("ads_revdata");
    ASSERT_EQ(revdata.size(), before + 1);
    // The three banners go out as one sum, 0.001 + 0.002 + 0.003, with their number and the closed
    // picture. The small tolerance is there because these decimals have no exact binary form.
    EXPECT_NEAR(revdata.back()["params"]["publisher_revenue"].get<double>(), 0.006, 1e-12);
    EXPECT_EQ(revdata.back()["params"]["e_amount"], 3);
    EXPECT_EQ(revdata.back()["params"]["e_object"], "p1");
    // Here the banners are not summed: two reward and three banner impressions make five events.
    EXPECT_EQ(Events("ad_revenue", "adjust").size(), 5u);
}

TEST_F(PlayerStatistics, MilestoneWindowsAndTheRevenueDayGoByTheGameClock) {
    StartProxies();
    AddLoadedProxy<AdEarningStatisticsDataProxy>();
    AdEventManager::Instance().Init();
    // Sent before the clock moves, so it belongs to the first day and uses up that day's
    // threshold.
    Impression(AdType::Reward, 0.5);

    // The server's time is two days on from the device's: the first day's window has passed, and it is a new day.
    GameClockAhead(49);
    for (const char* picture : {"a", "b", "c"})
        Finish(picture);
    const auto names = EventNames();
    // The e_0 milestone has no time window and is still due 49 hours on, while t_24 has run out.
    EXPECT_EQ(std::count(names.begin(), names.end(), "u_c_e_0_3"), 1);
    EXPECT_EQ(std::find(names.begin(), names.end(), "u_c_t_24_3"), names.end());
    Impression(AdType::Reward, 0.5);
    const auto later = EventNames();
    EXPECT_EQ(std::count(later.begin(), later.end(), "top10p"), 2) << "once on each day";
}

TEST_F(PlayerStatistics, YesterdaysRevenueDoesNotCountForToday) {
    BootFacade();
    std::filesystem::create_directories(root / "Statistics");
    auto& proxy = AddLoadedProxy<AdEarningStatisticsDataProxy>();
    // Fills the record as a day in the past would have left it: revenue, thresholds already sent
    // and a part not yet reported.
    proxy.Data()->todayEarning = 0.35;
    proxy.Data()->sendedEventList = {"top20p", "top30p"};
    proxy.Data()->todayDate = "2001-01-01";
    proxy.Data()->onceEarning = 0.004;
    proxy.WriteToFile();

    Restart();
    BootFacade();
    // The proxy is taken over by the data manager, so it is fetched back from there and loaded
    // step by step.
    DataManager::Instance().AddData(std::make_unique<AdEarningStatisticsDataProxy>());
    auto& again = *DataManager::Instance().GetData<AdEarningStatisticsDataProxy>();
    again.Load();
    again.Decode();
    again.Parse();
    // The day's sum and its sent thresholds start afresh, or today's revenue could not pass them
    // again. The unreported 0.004 below belongs to no day and is carried over.
    EXPECT_EQ(again.Data()->todayEarning, 0);
    EXPECT_TRUE(again.Data()->sendedEventList.empty());
    EXPECT_DOUBLE_EQ(again.Data()->onceEarning, 0.004);
}

TEST_F(PlayerStatistics, ThePlayersOwnRecordIsWhatTheStartPropertiesSay) {
    // The save file has to be in place before the player proxy is added, as that is when it is
    // loaded.
    std::filesystem::create_directories(Under("/PlayerSave"));
    ASSERT_TRUE(engine::WriteFileAtomic(Under("/PlayerSave/PlayerDataProxy.dat"), engine::AsBytes(R"({
        "myPictures": [{"picNameID": "a", "paintProgress": 1, "isFinished": true},
                       {"picNameID": "b", "paintProgress": 0.5, "isFinished": false},
                       {"picNameID": "c", "paintProgress": 1, "isFinished": true}],
        "propData": {"hint": 7}})"),
                                        false));
    StartProxies();
    AddLoadedProxy<PlayerDataProxy>();
    GameEventManager::DispatchEvent(GameEventType::LoadData_Finished);
    // Properties may be spread over several user_set records. They are merged here, and a later
    // value replaces an earlier one.
    std::map<std::string, engine::Json> set;
    for (const auto& record : Events("user_set", "thinkinggame"))
        for (const auto& [key, value] : record["params"].items())
            set[key] = value;
    // Picture b is only half painted, so two of the three count. The total is sent as text, the
    // hint count as a number.
    EXPECT_EQ(set["u_total_completed_pic_count"], "2");
    EXPECT_EQ(set["u_total_hint_count"], 7);
}

TEST_F(PlayerStatistics, ThreeDaysOfFrameTimesStillAddUpToTheSecond) {
    StartProxies();
    CAppStateCtrl::Instance().Init();
    GameEventManager::DispatchEvent(GameEventType::LoadData_Finished);
    // Stops here if the app does not count as being in use, before the long loop runs for nothing.
    ASSERT_TRUE(GlobalData::isInApp());
    auto& proxy = *DataManager::Instance().GetData<StatisticsProxy>();
    // The any holds a float; 1.0 / 60 without the suffix would store a double, which any_cast
    // treats as a different type.
    const std::any frame(1.0f / 60);
    // Comes to 15,552,000 frames, which fits an int. OnTick is called directly, as pumping that
    // many whole frames would take far longer.
    constexpr int kFrames = 3 * 24 * 3600 * 60;
    for (int i = 0; i < kFrames; ++i)
        proxy.OnTick(frame);
    const auto& basics = static_cast<StatisticsSaveData*>(proxy.GetSaveData())->basicsData;
    // A plain float sum would miss this by far. Above 131072 its steps are 1/64 = 0.015625, so
    // each added 0.016667 would lose about 6 percent.
    EXPECT_NEAR(basics.lanuchSecond_total, 3 * 24 * 3600, 1.0);
}

} // namespace
} // namespace pv::test
