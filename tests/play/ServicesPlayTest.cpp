// Ads, analytics and the publisher SDK played through prismvale-drive against the game's own content server, read
// back from what the phone kept and sent: the install and login, the reminders, rewarded ads and the house video
// that stands in when no ad fills, the banner, the interstitials' pacing, the milestones, the picture funnel and the
// error reporter.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/play/DriveProgram.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

constexpr const char* kHintCount = "Panel_PaintView/Panel/Top/Hint/Count/Text";

class ServicesPlayThreaded : public ::testing::Test {
protected:
    // The thread sanitizer build packs no pictures for the game to serve.
    void SetUp() override {
        if (!fs::exists(m_Share / "builtin")) GTEST_SKIP() << "this build does not pack the content server's pictures";
        fs::create_directories(m_Folder);
    }
    /// Whether the content server of this build serves every picture a play opens (the sanitizer build packs only a
    /// few of them).
    bool Serves(std::initializer_list<const char*> pictures) const {
        return std::all_of(pictures.begin(), pictures.end(),
                           [&](const char* picture) { return fs::exists(m_Share / "content/cdn/pictures" / picture); });
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path DataDir() const { return m_Folder / "data"; }

    /// A run against the game's own server on a phone of this profile (JSON; empty: the default phone), at home
    /// with the splash gone.
    std::unique_ptr<Drive> Start(const std::string& profile = "") {
        std::vector<std::string> flags;
        if (!profile.empty()) {
            const fs::path file = m_Folder / "phone.json";
            std::ofstream(file) << profile;
            flags = {"--device", file.string()};
        }
        auto game = std::make_unique<Drive>(DataDir(), "540x960", flags);
        EXPECT_TRUE(game->Started());
        game->Do("wait GameMainWindow 60");
        game->Do("gone SplashCtrl 30");
        game->Do("step 120");
        return game;
    }
    /// A screenshot, also copied to the folder PRISMVALE_SHOTS names when it is set.
    void Keep(Drive& game, const std::string& name) { KeepShot(game, m_Folder, name); }
    /// A JSON file the phone or the game keeps under the data folder.
    Json File(const fs::path& relative) {
        std::ifstream file(DataDir() / relative);
        auto json = engine::ParseJson(std::string{std::istreambuf_iterator<char>(file), {}});
        return json ? *json : Json();
    }
    /// The lines of the phone's analytics record, oldest first; with a name, only the events of that name.
    std::vector<Json> Sent(const std::string& name = "") { return SentEvents(DataDir(), name); }
    static std::vector<std::string> Keys(const Json& object) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items())
            keys.push_back(key);
        return keys;
    }
    /// The ad-choice statistics of one action, as "object/scene".
    std::vector<std::string> ShowRates(const std::string& action) {
        std::vector<std::string> rates;
        for (const Json& event : Sent("ad_show_rate"))
            if (event["params"].value("e_action", "") == action)
                rates.push_back(event["params"].value("e_object", "") + "/" + event["params"].value("e_scenes", ""));
        return rates;
    }
    /// The hint button's count badge; empty while it shows none (no hint left: it offers an ad).
    static std::string HintCount(Drive& game) {
        const Json badge = game.Node(kHintCount);
        return badge.is_object() ? badge.value("text", "") : "";
    }
    /// Whether the ad network's full-screen test ad is on the screen (an interstitial's close button comes only at
    /// its end).
    static bool TestAdShown(Drive& game) { return !game.Node("TestAd/Card").is_null(); }
    /// A picture open and painted once, so that its colour is chosen and the hint button can be used.
    static void OpenAndPaintOne(Drive& game, const std::string& picture) {
        game.Open(picture);
        const Json rooms = game.Do("rooms")["rooms"];
        game.Do(fmt::format("paint {}", rooms[0]["id"].get<int>()));
        game.Do("step 60");
    }

    /// From the finish window home by its button, which answers once the window's entry has played.
    static void LeaveFinish(Drive& game) {
        StepUntil([&] { return !game.Shown("Panel_PaintFinish"); },
                  [&] {
                      game.Try("tap Panel_PaintFinish.btn_finished");
                      game.Do("step 30");
                  },
                  60);
        EXPECT_FALSE(game.Shown("Panel_PaintFinish"));
        // The second finished picture asks for a rating; the player says no.
        if (game.Shown("Panel_Comment")) {
            game.Do("back");
            game.Do("gone Panel_Comment 5");
        }
    }
    /// Taps until the ad network's full-screen ad is up, as a player taps a button that does not answer yet.
    static bool TapForAd(Drive& game, const std::string& target) {
        StepUntil([&] { return TestAdShown(game); },
                  [&] {
                      game.Try("tap " + target);
                      game.Do("step 30");
                  },
                  40);
        return TestAdShown(game);
    }
    static bool BannerShown(Drive& game) { return !game.Node("TestAdBanner/Strip").is_null(); }

private:
    const fs::path m_Share = PackedShare();
    const fs::path m_Folder = fs::temp_directory_path() / fmt::format("pv-services-play-{}", ::getpid());
};

TEST_F(ServicesPlayThreaded, AFirstStartInstallsLogsInAndSchedulesFourteenRemindersAndTheSecondIsTheSamePlayer) {
    {
        auto game = Start();
        game->Do("step 120"); // the remote settings arrive
        EXPECT_EQ(game->Quit(), 0);
    }
    const Json publisher = File("device/publisher.json");
    const std::string zkid = publisher.value("zkid", "");
    EXPECT_FALSE(zkid.empty());
    EXPECT_EQ(publisher.value("loggedIn", false), true);

    // Installed, then logged in with the express account, then the first-open and launch events.
    std::vector<std::string> order;
    for (const Json& event : Sent()) {
        const std::string name = event.value("event", "");
        if (name == "install" || name == "login" || name == "act_first_open" || name == "act_app_launch")
            order.push_back(name + ":" + event["params"].value("e_action", ""));
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"install:", "login:", "act_first_open:first_open", "act_app_launch:app_launch",
                                        "act_first_open:first_open_success", "act_app_launch:launch_success"}));
    const std::vector<Json> logins = Sent("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["params"].value("accountType", -1), 0);
    EXPECT_EQ(logins[0]["params"].value("zkid", ""), zkid);
    const std::vector<Json> opens = Sent("act_first_open"), launches = Sent("act_app_launch");
    ASSERT_EQ(opens.size(), 2u);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(Keys(opens[0]["params"]),
              (std::vector<std::string>{"e_action", "e_group_number", "e_retention_days", "e_play_days"}));
    EXPECT_EQ(Keys(launches[0]["params"]),
              (std::vector<std::string>{"e_action", "e_number", "e_source", "e_amount", "e_group_number",
                                        "e_retention_days", "e_play_days"}));
    EXPECT_EQ(launches[0]["params"]["e_number"], "1") << "the day's launches travel as text";
    EXPECT_EQ(launches[0]["params"]["e_source"], "other");
    EXPECT_TRUE(launches[0]["params"]["e_amount"].is_number());
    EXPECT_EQ(launches[0]["params"]["e_retention_days"], 1);

    const auto reminders = [&] {
        std::vector<std::string> texts;
        const Json notifications = File("device/notifications.json");
        for (const Json& reminder : notifications["scheduled"])
            texts.push_back(reminder.value("text", ""));
        return texts;
    };
    const std::vector<std::string> first = reminders();
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first[0], first[7]) << "seven texts, used twice in turn";
    EXPECT_NE(first[0], first[1]);

    {
        auto game = Start();
        game->Do("step 120");
        EXPECT_EQ(game->Quit(), 0);
    }
    EXPECT_EQ(File("device/publisher.json").value("zkid", ""), zkid);
    const std::vector<Json> again = Sent("login");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1]["params"].value("accountType", -1), 11) << "the cached account";
    EXPECT_EQ(again[1]["params"].value("zkid", ""), zkid);
    EXPECT_EQ(Sent("install").size(), 2u);
    EXPECT_EQ(Sent("act_first_open").size(), 2u) << "no first open for a player who has been here";
    EXPECT_EQ(Sent("act_app_launch").back()["params"]["e_number"], "2");
    EXPECT_EQ(reminders(), first) << "the first start's reminders were cleared, the same fourteen made again";
}

TEST_F(ServicesPlayThreaded, ARewardedAdGivesAHintAndUnlocksAPictureOnlyWhenWatchedToItsEnd) {
    if (!Serves({"mandala_04", "mandala_03"})) GTEST_SKIP() << "this build does not serve the pictures it plays";
    auto game = Start();
    OpenAndPaintOne(*game, "mandala_04");
    EXPECT_FALSE(game->Node("TestAdBanner/Strip").is_null()) << "the banner shows while painting";
    for (int i = 0; i < 3; ++i) {
        game->Do("tap Hint");
        game->Do("step 60");
    }
    EXPECT_EQ(HintCount(*game), "");

    // No hint left: the button offers an ad. Closed before its end, it gives nothing.
    game->Do("tap Hint");
    game->Do("step 30");
    ASSERT_TRUE(TestAdShown(*game));
    Keep(*game, "services-rewarded");
    game->Do("tap 47 55"); // where the paint view's back button lies under the ad
    game->Do("step 10");
    EXPECT_EQ(game->Do("state")["windows"], Json::array({"Panel_PaintView"})) << "the ad takes every touch";
    game->Do("tap TestAdClose");
    game->Do("step 60");
    EXPECT_FALSE(TestAdShown(*game));
    EXPECT_EQ(HintCount(*game), "");

    game->Do("tap Hint");
    game->Do("step 400");
    Keep(*game, "services-rewarded-end");
    EXPECT_TRUE(game->ShowsText("Reward earned"));
    game->Do("tap TestAdClose");
    game->Do("step 60");
    EXPECT_EQ(HintCount(*game), "1");
    EXPECT_EQ(ShowRates("show_success"), (std::vector<std::string>{"reward/get_hint"}));

    // Home, where a picture locked behind a video asks for one.
    game->Do("tap Panel_PaintView.btn_back");
    game->Do("wait GameMainWindow 30");
    game->Do("step 60");
    EXPECT_TRUE(game->Node("TestAdBanner/Strip").is_null()) << "no banner away from painting";
    game->Do("open mandala_03");
    game->Do("step 30");
    ASSERT_TRUE(TestAdShown(*game));
    game->Do("tap TestAdClose");
    game->Do("step 60");
    EXPECT_FALSE(game->Shown("Panel_Loading")) << "closed early, the picture stays locked";
    game->Do("open mandala_03");
    game->Do("step 400");
    game->Do("tap TestAdClose");
    game->Do("wait Panel_PaintView 30");
    EXPECT_EQ(game->Quit(), 0);

    bool unlocked = false;
    const Json save = File("PlayerSave/PlayerDataProxy.dat");
    for (const Json& record : save["pictureRecords"])
        if (record.value("picNameID", "") == "mandala_03") unlocked = record.value("isUnlocked", false);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(ShowRates("show_success"), (std::vector<std::string>{"reward/get_hint", "reward/unlock_pic"}));
    EXPECT_EQ(ShowRates("try_to_show").size(), 4u);
    int rewards = 0;
    for (const Json& event : Sent())
        rewards += event.value("event", "") == "reward" && event.value("channel", "") == "ads";
    EXPECT_EQ(rewards, 2) << "only the ads watched to their end granted a reward";
}

TEST_F(ServicesPlayThreaded, WithNoFillAHouseVideoPlaysItsCountdownHoldsTheScreenAndRewardsAtItsEnd) {
    auto game = Start(R"({"rewarded": false, "interstitial": false})");
    OpenAndPaintOne(*game, "mandala_04");
    for (int i = 0; i < 3; ++i) {
        game->Do("tap Hint");
        game->Do("step 60");
    }
    ASSERT_EQ(HintCount(*game), "");
    game->Do("tap Hint");
    game->Do("wait Panel_PlayVideoView 10");
    game->Do("step 40");
    Keep(*game, "services-house-video");
    EXPECT_FALSE(TestAdShown(*game)) << "no ad of the network filled";
    const Json countdownNode = game->Node("Panel_PlayVideoView/CountDown/Text");
    const std::string countdown = countdownNode.is_object() ? countdownNode.value("text", "") : "";
    EXPECT_TRUE(countdown.starts_with("Reward in ")) << countdown;
    EXPECT_TRUE(game->Node("Panel_PlayVideoView/Close").is_null()) << "no way out while it plays";

    // The paint view's back button under the video does nothing, nor does the back key.
    game->Do("tap 47 55");
    game->Do("back");
    game->Do("step 10");
    EXPECT_TRUE(game->Shown("Panel_PlayVideoView"));
    EXPECT_TRUE(game->Shown("Panel_PaintView"));

    game->Do("wait Close 30");
    Keep(*game, "services-house-video-end");
    game->Do("tap Panel_PlayVideoView.closeBtn");
    game->Do("gone Panel_PlayVideoView 5");
    game->Do("step 30");
    EXPECT_EQ(HintCount(*game), "1");
    EXPECT_EQ(game->Quit(), 0);
    EXPECT_EQ(ShowRates("show_success"), (std::vector<std::string>{"inner_ad/get_hint"}));
}

TEST_F(ServicesPlayThreaded, ACellSeenForASecondIsReportedOnceEverAndThreeEqualErrorsAreOneEvent) {
    const auto shown = [&] {
        std::map<std::string, int> pictures;
        for (const Json& event : Sent("act_image_funnel"))
            if (event["params"].value("e_action", "") == "show") ++pictures[event["params"].value("e_object", "")];
        return pictures;
    };
    {
        auto game = Start();
        game->Do("step 120");
        // Three equal errors and a warning between two sends of the reporter.
        game->Do("step 340");
        for (int i = 0; i < 3; ++i)
            game->Do("log error The album is full");
        game->Do("log warning The album is nearly full");
        game->Do("step 400");
        EXPECT_EQ(game->Quit(), 0);
    }
    const std::map<std::string, int> first = shown();
    ASSERT_FALSE(first.empty());
    for (const auto& [picture, times] : first)
        EXPECT_EQ(times, 1) << picture;

    std::vector<Json> reports;
    for (const Json& event : Sent("act_error"))
        if (event["params"].value("e_source", "") == "The album is full") reports.push_back(event);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["params"]["e_count"], 3);
    EXPECT_EQ(Keys(reports[0]["params"]), (std::vector<std::string>{"e_object", "e_action", "e_source", "e_scenes",
                                                                    "e_type", "e_status", "e_number", "e_count"}));
    for (const Json& event : Sent("act_error"))
        EXPECT_EQ(event["params"].value("e_source", "").find("nearly"), std::string::npos) << "warnings are not errors";

    {
        auto game = Start();
        game->Do("step 180");
        EXPECT_EQ(game->Quit(), 0);
    }
    for (const auto& [picture, times] : shown())
        EXPECT_EQ(times, 1) << picture << " was reported again";
}

TEST_F(ServicesPlayThreaded, TheThirdFinishedPictureSendsItsMilestonesAndLetsInterstitialsInWithTheirPause) {
    if (!Serves({"fox_meadow", "lighthouse", "city_tram", "mandala_04"}))
        GTEST_SKIP() << "this build does not serve the pictures it plays";
    auto game = Start();
    const std::vector<std::string> pictures = {"fox_meadow", "lighthouse", "city_tram"};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        game->Open(pictures[i]);
        EXPECT_FALSE(TestAdShown(*game)) << "no interstitial before the third finished picture";
        EXPECT_TRUE(BannerShown(*game));
        if (i == 0) {
            Keep(*game, "services-banner");
            game->Do("step 1860"); // the banner's next ad comes while it is shown
        }
        game->PaintRooms(game->Rooms());
        game->Do("wait Panel_PaintFinish 30");
        game->Do("step 30");
        EXPECT_FALSE(BannerShown(*game)) << "the finish window takes the banner away";
        if (i == 0) {
            // The mark comes off for a rewarded ad watched to its end, not for one closed early.
            ASSERT_TRUE(TapForAd(*game, "WaterMark"));
            game->Do("tap TestAdClose");
            game->Do("step 60");
            ASSERT_TRUE(TapForAd(*game, "WaterMark"));
            game->Do("step 400");
            game->Do("tap TestAdClose");
            game->Do("step 60");
        }
        LeaveFinish(*game);
        game->Do("step 30");
        EXPECT_FALSE(BannerShown(*game)) << "no banner at home";
        EXPECT_EQ(TestAdShown(*game), i == 2) << "an interstitial on leaving the third finished picture";
    }
    Keep(*game, "services-interstitial");
    game->Do("step 240");
    game->Do("tap TestAdClose");
    game->Do("step 60");

    // Its pause holds the next picture's interstitial back, and once it has passed one comes on leaving.
    game->Open("mandala_04");
    EXPECT_FALSE(TestAdShown(*game)) << "within the interstitial's pause";
    game->Do("step 3700");
    game->Do("tap Panel_PaintView.btn_back");
    game->Do("wait GameMainWindow 30");
    game->Do("step 30");
    EXPECT_TRUE(TestAdShown(*game)) << "the pause is over";
    game->Do("step 240");
    game->Do("tap TestAdClose");
    game->Do("step 60");
    EXPECT_EQ(game->Quit(), 0);

    EXPECT_EQ(ShowRates("show_success"),
              (std::vector<std::string>{"reward/click_watermark", "inter/finish_pic", "inter/exit_pic"}));
    const Json save = File("PlayerSave/PlayerDataProxy.dat");
    for (const Json& record : save["pictureRecords"])
        EXPECT_EQ(record.value("isRemoveWaterMark", false), record.value("picNameID", "") == "fox_meadow")
            << record.dump();

    // The finished-picture milestones of the first day, once each, with their attribution.
    std::map<std::string, int> milestones;
    int tokens = 0;
    for (const Json& event : Sent()) {
        const std::string name = event.value("event", "");
        if (name.starts_with("u_c_")) ++milestones[name];
        tokens += event.value("channel", "") == "adjust" && name == "track_event";
    }
    EXPECT_EQ(milestones, (std::map<std::string, int>{{"u_c_e_0_3", 1}, {"u_c_t_24_3", 1}}));
    EXPECT_GE(tokens, 2);

    // Banner impressions are summed per visit and reported when the picture is left.
    int impressions = 0, summed = 0;
    for (const Json& event : Sent()) {
        const Json& params = event["params"];
        if (event.value("event", "") == "impression" && params.value("format", "") == "BANNER") ++impressions;
        if (event.value("event", "") != "ads_revdata" || params.value("adunit_format", "") != "BANNER") continue;
        const int count = params.value("e_amount", 0);
        EXPECT_GE(count, 1);
        EXPECT_NEAR(params.value("publisher_revenue", 0.0), count * 0.0004, 1e-9);
        if (summed == 0) {
            EXPECT_GE(count, 2) << "the first visit saw the banner's next ad too";
            EXPECT_EQ(params.value("e_object", ""), "fox_meadow");
        }
        summed += count;
    }
    EXPECT_EQ(summed, impressions);
}

} // namespace
} // namespace pv::test
