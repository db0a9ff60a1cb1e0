// The share and save window over a real replay, recorder, device encoder and album.
#include <optional>

#include "device/Device.h"
#include "engine/host/NativeCalls.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/paintview/export/PicSaver.h"
#include "game/paintview/export/ShareManager.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"
#include "game/screens/common/DetailPicturePanel.h"
#include "game/screens/detail/Panel_PaintDetail.h"
#include "game/screens/detail/Panel_ShareAndSaveView.h"
#include "game/services/Services.h"
#include "game/services/sdk/SDKManager.h"
#include "tests/game/paintview/playback/PlaybackTestSupport.h"
#include "tests/game/services/TestDevice.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

// One finished picture, "quarters", with a package and stored steps but no stored image, plus a
// test device that answers from outside the frame loop. Pump delivers those answers and Frame does
// not. Tests use Frame and FramesUntil when they want to hold the device back and play its part
// themselves.
class ShareAndSaveViewThreaded : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Services and device start afresh for each test, so that one test's permissions or
        // pending calls do not reach the next.
        Services::Reset();
        StartDevice({});
        UIManager::Instance();
        // The record is on disk before the proxy that reads it is added.
        ASSERT_TRUE(server::WriteTextFile(Under("/PlayerSave/PlayerDataProxy.dat"),
                                          R"({"myPictures": [{"picNameID": "quarters", "paintProgress": 1,
                                                              "isFinished": true}]})"));
        DataManager::Instance().AddData(std::make_unique<PlayerDataProxy>());
        UseCatalogue({{"quarters", QuartersPackage()}});
        SaveSteps("quarters", {0, 1, 3});
        SDKManager::Init();
        // Lets the device's answers to Init arrive before a test begins.
        Pump(6);
        GameEventManager::RegistEvent(GameEventType::Share_Save_Video_Result_,
                                      EventHandler::Bind(m_Owner, [this](const std::any& payload) {
                                          videoSaved = std::any_cast<SavePhotoResult>(payload);
                                      }));
    }
    void TearDown() override {
        // The device stops first so that it sends nothing more while the rest goes down. The queue
        // of native calls is cleared after that, when nothing can add to it.
        device::Device::Stop();
        PlaybackTest::TearDown();
        engine::NativeCalls::Reset();
        Services::Reset();
    }
    void StartDevice(const std::string& profileJson) { StartTestDevice(root, profileJson); }
    /// A frame with the device's answers delivered, as the host runs them.
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Drain and Deliver come before the frame, so the frame already sees the answers they
            // bring.
            device::Device::Drain();
            engine::NativeCalls::Deliver();
            Frame();
            // Gives the threads that record, encode and store a turn; a tight loop of frames could
            // otherwise starve them.
            std::this_thread::yield();
        }
    }
    template <class Condition>
    bool PumpUntil(Condition condition) {
        // Pumps on each try, because the results waited for come from the device and would not
        // arrive through frames alone.
        return test::StepUntil(condition, [this] { Pump(); }, 2'000'000);
    }
    Panel_ShareAndSaveView* Open(ShareAndSaveViewData::ActionType action) {
        // The callback only counts, so a test can tell whether the window handed the prepared
        // recording to its opener.
        Panel_ShareAndSaveView::ShowView(
            "quarters", true, action, PaintPlaybackType::Normal, {},
            [this](const ShareAndSaveActionData&) { ++preprocessed; }, nullptr);
        Pump(60);
        return UIManager::Instance().GetWindow<Panel_ShareAndSaveView>();
    }
    static bool WindowShown() { return UIManager::Instance().IsWindowShown<Panel_ShareAndSaveView>(); }
    std::string Video() const { return GamePathDefine::GetVideoCachePath("quarters_wm.mp4"); }

    // Empty until a result arrives, which keeps "not yet" apart from a failure.
    std::optional<SavePhotoResult> videoSaved;
    int preprocessed = 0;

private:
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

TEST_F(ShareAndSaveViewThreaded, SavingTheVideoRecordsEncodesAndStoresItThenAskingAgainEncodesNothing) {
    Panel_ShareAndSaveView* window = Open(ShareAndSaveViewData::ActionType::save);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->ViewType(), SaveAndShareViewType::choice);
    window->btn_video->onClick.Invoke();
    Pump(2);
    EXPECT_EQ(window->ViewType(), SaveAndShareViewType::createvideo);
    // Waits for the result of the save, which comes after recording, encoding and storing, so one
    // wait covers the whole chain.
    ASSERT_TRUE(PumpUntil([&] { return videoSaved.has_value(); }));
    EXPECT_EQ(*videoSaved, SavePhotoResult::Success);
    EXPECT_EQ(preprocessed, 1) << "the opener showed the recording";
    EXPECT_FLOAT_EQ(window->videoCreateComp->ShownProgress(), 100);
    EXPECT_EQ(window->ViewType(), SaveAndShareViewType::saveFinish);
    ASSERT_TRUE(PumpUntil([] { return !WindowShown(); })) << "the result closes the window";

    // The video ends up in two places: the album copy for the player and the cached file that a
    // later save reuses. The cached one is opened below to prove that it is a playable video.
    ASSERT_TRUE(fs::exists(root / "album" / "quarters_wm.mp4"));
    engine::VideoPlayer player;
    ASSERT_TRUE(player.Open(Video())) << player.Error();
    EXPECT_EQ(player.Width(), 768);
    EXPECT_EQ(player.Height(), 768);

    // The video is there: it is saved again without recording or encoding.
    const auto written = fs::last_write_time(Video());
    // Without this the wait below would end at once on the first save's result.
    videoSaved.reset();
    window = Open(ShareAndSaveViewData::ActionType::save);
    window->btn_video->onClick.Invoke();
    // Checked straight after the click with no frame between, so even a brief switch to the
    // creation view would be seen.
    EXPECT_NE(window->ViewType(), SaveAndShareViewType::createvideo);
    ASSERT_TRUE(PumpUntil([&] { return videoSaved.has_value(); }));
    // An unchanged write time shows that the cached file was not made again.
    EXPECT_EQ(fs::last_write_time(Video()), written);
}

TEST_F(ShareAndSaveViewThreaded, StorageRefusedAfterTheVideoIsMadeEndsOnAFailureThatClosesTheWindow) {
    // SetUp has already started a device that allows storage, so it is stopped before one that
    // refuses takes its place.
    device::Device::Stop();
    StartDevice(R"({"storagePermission": false})");
    Panel_ShareAndSaveView* window = Open(ShareAndSaveViewData::ActionType::save);
    window->btn_video->onClick.Invoke();
    ASSERT_TRUE(PumpUntil([&] { return videoSaved.has_value(); }));
    EXPECT_NE(*videoSaved, SavePhotoResult::Success);
    // A failure ends on the same view as a success; only the result tells them apart.
    EXPECT_EQ(window->ViewType(), SaveAndShareViewType::saveFinish);
    // The refusal affects the album and not the game's cache, so the encoded file remains.
    EXPECT_TRUE(fs::exists(Video())) << "the video was made";
    ASSERT_TRUE(PumpUntil([] { return !WindowShown(); }));
}

TEST_F(ShareAndSaveViewThreaded, AnEncoderThatReachesTheEndBeforeItsResultOrReportsNothingStillFinishes) {
    Panel_ShareAndSaveView* window = Open(ShareAndSaveViewData::ActionType::share);
    VideoCreateComp* maker = window->videoCreateComp.Get();
    std::optional<bool> told;
    // Asks the maker directly instead of through a button, so the test has the callback in its own
    // hands.
    maker->TryToCreatVideo("quarters", true, PaintPlaybackType::Normal, [&](bool ok) { told = ok; });
    // The recording runs; the device's answers are held back, so the encoder is played here.
    ASSERT_TRUE(FramesUntil([&] { return maker->Status() == VideoCreatStatus::creatVideo; }));
    EXPECT_FALSE(maker->closeBtn->gameObject().activeSelf()) << "no way out while encoding";
    // Progress is reported as a fraction while the ring counts to 100, so 1.0 means complete.
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Progress_, 1.0f);
    // At most 75 % a second: the ring needs well over a second to come round.
    Frame(32);
    // At 75 % a second a full ring takes 100 / 75, about 1.33 s. The first 32 frames fall short of
    // that and the 80 after them go past it.
    EXPECT_LT(maker->ShownProgress(), 100);
    Frame(80);
    EXPECT_FLOAT_EQ(maker->ShownProgress(), 100);
    // A full ring is not an answer: the request stays open until the encoder's result comes.
    EXPECT_FALSE(told.has_value());
    // The encoder's output is expected under the partial name, so the test leaves a file there
    // itself. Its content is no video; only its existence under the final name is checked, once
    // the result has been taken.
    ASSERT_TRUE(engine::WriteFileAtomic(Video() + ShareManager::kPartialVideoSuffix, engine::AsBytes("made"), false));
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_, true);
    Frame(6);
    // Compares the optional itself, so a callback that never came fails here just as a false one
    // would.
    EXPECT_EQ(told, true);
    EXPECT_TRUE(ShareManager::Instance().IsVideoExist("quarters", true));
}

TEST_F(ShareAndSaveViewThreaded, ClosingWhileRecordingFailsTheRequestAndALateResultIsDropped) {
    Panel_ShareAndSaveView* window = Open(ShareAndSaveViewData::ActionType::share);
    VideoCreateComp* maker = window->videoCreateComp.Get();
    // A list and not a single value, so that a second call to the callback would show.
    std::vector<bool> told;
    maker->TryToCreatVideo("quarters", true, PaintPlaybackType::Normal, [&](bool ok) { told.push_back(ok); });
    // Closing is tried while frames are still being recorded; the test above checks that the close
    // button is gone once encoding runs.
    ASSERT_TRUE(FramesUntil([&] { return maker->Status() == VideoCreatStatus::renderFrames; }));
    // The callback gets its false within this call, before another frame.
    maker->OnCloseClick();
    EXPECT_EQ(told, std::vector<bool>{false});
    // Sent after the request has ended. It must neither call back a second time nor make a video
    // appear to exist.
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_, true);
    Frame(10);
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("quarters", true));
}

TEST_F(ShareAndSaveViewThreaded, TheDetailWindowReplaysThePictureAndATapEndsTheReplay) {
    auto picture = std::make_shared<NormalPicture>();
    picture->SetPicName("quarters");
    Panel_PaintDetail::ShowView(picture, std::make_shared<HVAEnterGameCustomData>());
    auto* window = UIManager::Instance().GetWindow<Panel_PaintDetail>();
    ASSERT_TRUE(window);
    Pump(40);
    // Preparing the replay takes a varying number of frames, so the test waits for the replay
    // image instead of counting.
    ASSERT_TRUE(FramesUntil([&] { return window->picturePanel->img_replayPic->gameObject().activeSelf(); }));
    EXPECT_TRUE(window->IsReplaying());
    // The replay starts from the empty picture: it runs at once, under the still picture, which fades over it.
    const DetailPicturePanel& panel = *window->picturePanel;
    EXPECT_EQ(PaintPlaybackController::Instance().CurrentState(), PaintPlaybackController::State::Playing);
    EXPECT_TRUE(panel.img_highPic->gameObject().activeSelf());
    // A higher sibling index is drawn later and so lies on top, which lets the still picture cover
    // the replay while it fades.
    EXPECT_GT(panel.img_highPic->transform().GetSiblingIndex(), panel.img_replayPic->transform().GetSiblingIndex());
    EXPECT_FALSE(window->otherPanel->activeSelf()) << "hidden while the time-lapse plays";
    EXPECT_TRUE(window->btn_close->gameObject().activeInHierarchy()) << "close stays";
    // Lets the replay run on for a while before the tap, so that it is stopped in the middle.
    Frame(40);
    window->picturePanel->btn->onClick.Invoke();
    EXPECT_FALSE(window->IsReplaying());
    EXPECT_TRUE(window->otherPanel->activeSelf());

    // Saving stops the replay and shows the still picture.
    window->btn_save->onClick.Invoke();
    // Checked before a frame runs: the still picture is back as soon as save is clicked, not when
    // the share window has opened.
    EXPECT_TRUE(window->picturePanel->img_highPic->gameObject().activeSelf());
    EXPECT_FALSE(window->picturePanel->img_replayPic->gameObject().activeSelf());
    Pump(60);
    auto* share = UIManager::Instance().GetWindow<Panel_ShareAndSaveView>();
    ASSERT_TRUE(share && WindowShown());
    // The picture still has its mark in the player record, and the detail window passes that on.
    EXPECT_TRUE(share->ViewData()->watermark);
}

TEST_F(ShareAndSaveViewThreaded, APictureWithoutItsStoredImageIsSavedFromTheEndOfItsReplay) {
    std::optional<SavePhotoResult> photo;
    GameEventManager::RegistEvent(GameEventType::Share_Save_Photo_Result_, EventHandler([&](const std::any& payload) {
                                      photo = std::any_cast<SavePhotoResult>(payload);
                                  }));
    std::optional<bool> prepared;
    // The replay is prepared and started before the save, so PicSaver finds one for this very
    // picture and can use it instead of making its own.
    PaintPlaybackHelper::Preprocess("quarters", [&](bool ok) { prepared = ok; });
    ASSERT_TRUE(FramesUntil([&] { return prepared.has_value(); }));
    ASSERT_TRUE(*prepared);
    bool ended = false;
    PaintPlaybackHelper::Play("quarters", [&] { ended = true; });
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("quarters", true, false);
    // The jump to the end happens inside the save call: the flag is read with no frame between.
    EXPECT_TRUE(ended) << "the replay jumped to its end";
    // The lock is held from the request until its result arrives.
    EXPECT_TRUE(PicSaver::Instance().IsLocked());
    ASSERT_TRUE(PumpUntil([&] { return photo.has_value(); }));
    EXPECT_EQ(*photo, SavePhotoResult::Success);
    EXPECT_FALSE(PicSaver::Instance().IsLocked());
    EXPECT_TRUE(fs::exists(root / "album" / "quarters.jpg")) << "saved from the replay, under the name as it is";
}

TEST_F(ShareAndSaveViewThreaded, TheDetailWindowSavesAPictureWithoutItsStoredImageFromAReplayOfItsOwn) {
    std::optional<SavePhotoResult> photo;
    GameEventManager::RegistEvent(GameEventType::Share_Save_Photo_Result_, EventHandler([&](const std::any& payload) {
                                      photo = std::any_cast<SavePhotoResult>(payload);
                                  }));
    auto picture = std::make_shared<NormalPicture>();
    picture->SetPicName("quarters");
    Panel_PaintDetail::ShowView(picture, std::make_shared<HVAEnterGameCustomData>());
    auto* detail = UIManager::Instance().GetWindow<Panel_PaintDetail>();
    ASSERT_TRUE(detail);
    Pump(60);
    // Clicking save makes the detail window drop its replay, so the picture save further down
    // starts with none.
    detail->btn_save->onClick.Invoke();
    Pump(60);
    auto* share = UIManager::Instance().GetWindow<Panel_ShareAndSaveView>();
    ASSERT_TRUE(share && WindowShown());
    // A replay left over here would let the save borrow it, and the test would no longer cover a
    // replay made for the save.
    ASSERT_EQ(PaintPlaybackController::Instance().CurrentState(), PaintPlaybackController::State::None)
        << "the detail window let its replay go";
    share->btn_picture->onClick.Invoke();
    ASSERT_TRUE(PumpUntil([&] { return photo.has_value(); }));
    EXPECT_EQ(*photo, SavePhotoResult::Success);
    EXPECT_TRUE(fs::exists(root / "album" / "quarters.jpg"));
    EXPECT_EQ(PaintPlaybackController::Instance().CurrentState(), PaintPlaybackController::State::None)
        << "and the replay made for the save is let go too";
}

TEST_F(ShareAndSaveViewThreaded, ASaveWhoseReplayIsResetWhilePreparedLeavesTheNextSaveWorking) {
    std::optional<SavePhotoResult> photo;
    GameEventManager::RegistEvent(GameEventType::Share_Save_Photo_Result_, EventHandler([&](const std::any& payload) {
                                      photo = std::any_cast<SavePhotoResult>(payload);
                                  }));
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("quarters", true, false);
    // With no replay to borrow, the save begins to prepare one within the call. This state
    // confirms that the reset below lands in the middle of that work.
    ASSERT_EQ(PaintPlaybackController::Instance().CurrentState(), PaintPlaybackController::State::ProcessTex);
    // As the video maker does when the player asks for the video straight after the picture.
    PaintPlaybackHelper::BreakAndResetPlayback();
    Pump(30);
    EXPECT_FALSE(photo) << "that save was given up";
    // The abandoned save sends no result, so its lock has to be released some other way. If it
    // stayed held, the next save could not start.
    ASSERT_FALSE(PicSaver::Instance().IsLocked());

    // The same request again, this time left to finish, proves that nothing from the broken one is
    // in the way.
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("quarters", true, false);
    ASSERT_TRUE(PumpUntil([&] { return photo.has_value(); }));
    EXPECT_EQ(*photo, SavePhotoResult::Success);
    EXPECT_TRUE(fs::exists(root / "album" / "quarters.jpg"));
}

TEST_F(ShareAndSaveViewThreaded, WhileAnotherPictureReplaysNothingIsSaved) {
    std::optional<SavePhotoResult> photo;
    GameEventManager::RegistEvent(GameEventType::Share_Save_Photo_Result_, EventHandler([&](const std::any& payload) {
                                      photo = std::any_cast<SavePhotoResult>(payload);
                                  }));
    std::optional<bool> prepared;
    // Only prepared and never played: holding a replay is already enough to block a save of
    // another picture.
    PaintPlaybackHelper::Preprocess("quarters", [&](bool ok) { prepared = ok; });
    ASSERT_TRUE(FramesUntil([&] { return prepared.has_value(); }));
    // Saving "owl" would need a replay of its own, and making it would replace the one held for
    // "quarters".
    PicSaver::Instance().SavePictureToPhotoAlbumOrSetWallpaper("owl", true, false);
    Pump(10);
    EXPECT_FALSE(photo);
    // No result event is sent for the refusal, so the log line is what shows that the request was
    // turned down and not just still pending.
    EXPECT_TRUE(Logged("无法保存! picNameID = owl"));
    EXPECT_EQ(PaintPlaybackController::Instance().CurrentPicNameID(), "quarters") << "the running replay is kept";
}

} // namespace
} // namespace pv::test
