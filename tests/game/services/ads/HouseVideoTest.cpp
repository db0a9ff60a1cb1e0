/*
 * Follows house videos from a configuration and built-in files to the window that plays them. The
 * fixture writes both into a resources folder of its own, and loading the proxy turns them into
 * two waiting lists, for apps that are installed on the phone and apps that are not. Watching,
 * downloading and refreshing the settings then reorder, extend or empty those lists. The last
 * tests play a video through the ad logic and check when the window closes and what the caller is
 * told. The facade is booted before the proxy loads.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/media/VideoEncoder.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Template.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/services/ads/InnerAdManager.h"
#include "game/services/ads/InnerVideoDataProxy.h"
#include "game/services/ads/PlayVideoView.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {
namespace {

// Mixes good entries with ones that have to be dropped: a name that leads out of the folder, a
// video listed under two packages, a package listed twice, and a package that does not end up
// among the known videos at all.
constexpr const char* kConfig = R"([
  {"package_name": "com.prismvale.tiles", "attribution_url": "market://details?id=com.prismvale.tiles",
   "reward_video_resource_name": ["tiles_01", "tiles_02", "../escape"]},
  {"package_name": "com.prismvale.stitch", "attribution_url": "market://details?id=com.prismvale.stitch",
   "reward_video_resource_name": ["stitch_01", "tiles_01"]},
  {"package_name": "com.prismvale.tiles", "attribution_url": "x", "reward_video_resource_name": ["late"]},
  {"package_name": "com.other.app", "attribution_url": "x", "reward_video_resource_name": ["other"]}
])";

/// Built-in house videos in a resources folder of the test's own, made with the real encoder.
class HouseVideos : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        const auto folder = root / "builtin" / "Builtin" / "InnerVideo";
        std::filesystem::create_directories(folder);
        engine::WriteFileAtomic(folder / "config.json", engine::AsBytes(kConfig), false);
        // Only two of the configured videos get a file. The name tiles_02 stays without one, which
        // lets the tests tell a known video from a playable one.
        MakeVideo(folder / "tiles_01.mp4");
        MakeVideo(folder / "stitch_01.mp4");
        // Has to come before LoadProxy, which takes the configuration and the videos from here.
        InnerVideoDataProxy::SetBuiltinResources(std::make_shared<engine::Resources>(root / "builtin"));
        // The video window is a window of the window manager, built from its template.
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        UIManager::Instance();
    }
    // The template source and the built-in resources are set statically, so both are cleared for
    // the tests that follow.
    void TearDown() override {
        engine::Templates::SetSource({});
        InnerVideoDataProxy::SetBuiltinResources(nullptr);
        ServicesTest::TearDown();
    }
    // Ten frames at 10 per second make a video of one second, which the playing test relies on.
    // Wait returns once the encoder is done, so the file is complete when the proxy copies it.
    static void MakeVideo(const std::filesystem::path& path) {
        engine::VideoEncoder encoder({.outputPath = path.string(), .width = 32, .height = 32, .fps = 10});
        for (int i = 0; i < 10; ++i)
            encoder.AddFrame(engine::Image(32, 32));
        encoder.Finish();
        encoder.Wait();
    }
    InnerVideoDataProxy& LoadProxy() {
        DataManager::Instance().AddData(std::make_unique<InnerVideoDataProxy>());
        InnerVideoDataProxy& proxy = *DataManager::Instance().GetData<InnerVideoDataProxy>();
        proxy.Load();
        return proxy;
    }
    static std::vector<std::string> Names(const std::vector<VideoInfoData>& list) {
        std::vector<std::string> names;
        names.reserve(list.size());
        for (const auto& info : list)
            names.push_back(info.videoFileName);
        return names;
    }
};

TEST_F(HouseVideos, TheConfigurationKeepsTheFirstEntryOfEachPackageAndVideoAndOnlySafeNames) {
    // The installed apps come from the phone's profile, so the device is started again before the
    // facade boots.
    StartDevice(R"({"installedApps": ["com.prismvale.stitch"]})");
    BootFacade();
    InnerVideoDataProxy& proxy = LoadProxy();
    std::vector<std::string> known;
    for (const auto& [name, info] : proxy.Videos())
        known.push_back(name);
    // The order is that of the configuration. The video "late" is missing because its package was
    // already seen, and tiles_01 stays with the first package that names it.
    EXPECT_EQ(known, (std::vector<std::string>{"tiles_01", "tiles_02", "stitch_01"}));
    // Copied from the built-in resources; not-installed apps first.
    EXPECT_EQ(Names(proxy.NotInstalledList()), (std::vector<std::string>{"tiles_01"}));
    EXPECT_EQ(Names(proxy.InstalledList()), (std::vector<std::string>{"stitch_01"}));
    EXPECT_TRUE(VideoDownloader::IsInnerVideoExist("tiles_01"));
}

TEST_F(HouseVideos, WatchedVideosTakeTurnsAndAMissingRemoteSettingRemovesThem) {
    BootFacade();
    InnerVideoDataProxy& proxy = LoadProxy();
    ASSERT_EQ(Names(proxy.NotInstalledList()), (std::vector<std::string>{"tiles_01", "stitch_01"}));
    auto next = proxy.GetCanPlayVideoInfo(true);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->videoFileName, "tiles_01");
    // A watched video goes to the back of its list, so the other one is next.
    proxy.UpdateWaitVideoListWhenWatchFinish("tiles_01");
    EXPECT_EQ(Names(proxy.NotInstalledList()), (std::vector<std::string>{"stitch_01", "tiles_01"}));

    std::vector<bool> ready;
    GameEventManager::RegistEvent(GameEventType::Data_InnerVideoReadyDataChanged_, EventHandler([&](const std::any& p) {
                                      ready.push_back(
                                          std::any_cast<GameEventArgs::InnerVideoReadyDataChangedArgs>(p).hasVideo);
                                  }));
    const auto downloaded = GamePathDefine::GetInnerVideoPath("old_download", false);
    engine::WriteFileAtomic(downloaded, engine::Bytes{1, 2}, false);
    // No remote settings were given, so the refresh empties the waiting lists and announces once
    // that no video is left.
    proxy.OnRefreshNetGlobalConfig();
    EXPECT_EQ(ready, (std::vector<bool>{false}));
    EXPECT_FALSE(proxy.HasWaitVideo());
    // Downloaded files go, those of built-in videos stay.
    EXPECT_FALSE(std::filesystem::exists(downloaded));
    EXPECT_TRUE(VideoDownloader::IsInnerVideoExist("tiles_01"));
}

TEST_F(HouseVideos, AFailedWriteIsNoVideoAndADownloadFinishingTwiceListsItOnce) {
    BootFacade();
    InnerVideoDataProxy& proxy = LoadProxy();
    // Something in the file's place: the write fails and reports it, and no video is counted.
    const std::string blocked = GamePathDefine::GetInnerVideoPath("tiles_02", false);
    // A directory with something in it cannot be replaced by a file. It also shows that a path
    // which merely exists is not taken for a video.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "in-the-way");
    EXPECT_FALSE(VideoDownloader::SaveInnerVideo("tiles_02", engine::Bytes(64, 7)));
    EXPECT_FALSE(VideoDownloader::IsInnerVideoExist("tiles_02"));
    EXPECT_FALSE(VideoDownloader::SaveInnerVideo("empty", {}));
    EXPECT_FALSE(VideoDownloader::IsInnerVideoExist("empty"));
    // A name that would leave the video folder is refused even though its data is fine.
    EXPECT_FALSE(VideoDownloader::SaveInnerVideo("../escape", engine::Bytes(64, 7)));

    // A stale download of an earlier refresh ends after the current one: the video is listed once, in front.
    proxy.UpdateWaitVideoListWhenVideoDownLoadSuc("tiles_02");
    proxy.UpdateWaitVideoListWhenVideoDownLoadSuc("tiles_02");
    EXPECT_EQ(Names(proxy.NotInstalledList()), (std::vector<std::string>{"tiles_02", "tiles_01", "stitch_01"}));
}

TEST_F(HouseVideos, WithNoOtherAdAHouseVideoPlaysItsCountdownAndRewardsWhenClosedAtItsEnd) {
    // With both network formats switched off, only a house video can make the check below true.
    StartDevice(R"({"rewarded": false, "interstitial": false})");
    BootFacade();
    LoadProxy();
    SDKManager::InitAdSDK();
    PumpSeconds(1);
    UIAdLogicCtrl& ui = UIAdLogicCtrl::Instance();
    ASSERT_TRUE(ui.CanUIWatchVideoAd());
    std::vector<bool> results;
    ui.WatchAllAdWithCheckTip(Scenes_ShowAd::unlock_pic, "p1", [&](bool ok) { results.push_back(ok); });
    // The window is there as soon as the call returns, without a pumped frame.
    Panel_PlayVideoView* view = Panel_PlayVideoView::Current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->videoStatus, Panel_PlayVideoView::VideoStatusEnum::playIng);
    view->OnClickClose(); // not yet: the close button waits for the end
    EXPECT_TRUE(results.empty());
    // Outlasts the video of one second, so it has reached its end.
    PumpSeconds(1.5f);
    ASSERT_EQ(view->videoStatus, Panel_PlayVideoView::VideoStatusEnum::playEnd);
    // Here the reward comes with the close, not with the end of the video as such: results was
    // still empty until this click.
    view->OnClickClose();
    EXPECT_EQ(results, (std::vector<bool>{true}));
    // Gives the window the frames it needs to leave the screen.
    Pump(60);
    EXPECT_FALSE(Panel_PlayVideoView::IsShown());
}

TEST_F(HouseVideos, AVideoThatCannotPlayClosesItsWindowAndRewardsNothing) {
    BootFacade();
    LoadProxy();
    // Overwritten after the proxy has loaded, so the video is still listed and first in turn, and
    // the failure shows only when it is played.
    engine::WriteFileAtomic(GamePathDefine::GetInnerVideoPath("tiles_01", false), engine::AsBytes("not a video"),
                            false);
    std::vector<bool> results;
    InnerAdManager::Instance().WatchVideoAD([&](bool ok) { results.push_back(ok); }, nullptr, nullptr);
    // The caller is answered with false and not left waiting, and the window is gone without a
    // frame being pumped.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(Panel_PlayVideoView::IsShown());
}

TEST(HouseVideoWindow, TheCountdownAndTheFitFollowTheVideo) {
    // The rest is cut down to whole seconds: 15.4 - 0.3 = 15.1 gives 15, and 15.4 - 14.9 = 0.5
    // gives 0.
    EXPECT_EQ(Panel_PlayVideoView::SecondsLeft(15.4, 0.3), 15);
    EXPECT_EQ(Panel_PlayVideoView::SecondsLeft(15.4, 14.9), 0);
    // The video is scaled by the smaller of the two ratios so that it fits whole. An upright 1080
    // x 1920 gets min(1, 1.22) = 1 and keeps its size; a wide 1920 x 1080 gets min(0.5625, 2.17) =
    // 0.5625, which makes it 1080 x 607.5.
    EXPECT_EQ(Panel_PlayVideoView::AdaptTexture({1080, 2340}, 1080, 1920), glm::vec2(1080, 1920));
    EXPECT_EQ(Panel_PlayVideoView::AdaptTexture({1080, 2340}, 1920, 1080), glm::vec2(1080, 607.5f));
}

} // namespace
} // namespace pv::test
