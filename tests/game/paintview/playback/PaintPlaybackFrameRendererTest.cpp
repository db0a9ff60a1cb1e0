// Recording a replay as video frames: which frames are written, what they show, and how a recording ends.
#include "engine/core/Json.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/export/ShareManager.h"
#include "game/paintview/playback/EndingFrameHelper.h"
#include "tests/game/paintview/playback/PlaybackTestSupport.h"

namespace pv {
namespace {

// Records replays into the frame folder and judges them by the files written and by the total
// given to onAllFinish, where 0 stands for a failed recording.
class PaintPlaybackRecordThreaded : public test::PlaybackTest {
protected:
    /// Records the prepared picture; true once onAllFinish came.
    bool Record(const std::string& picNameID, int limit = 2000) {
        // The callbacks collect into members that are not emptied between calls, so a second
        // Record in the same test would return at once on the first one's answer.
        context = std::make_shared<PaintPlaybackRecordContextData>();
        context->onFrame = [this](float value) { progress.push_back(value); };
        context->onAllFinish = [this](int total) { finished.push_back(total); };
        PaintPlaybackHelper::PlayAndRecord(picNameID, context);
        return FramesUntil([&] { return !finished.empty(); }, limit);
    }
    // Repeats the three paintable rooms of the quarters picture: Steps(5) gives 0, 1, 3, 0, 1.
    // Rooms come up again, which makes a long record for a small picture.
    static std::vector<int> Steps(int count) {
        std::vector<int> steps;
        steps.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            steps.push_back(std::array{0, 1, 3}[static_cast<std::size_t>(i % 3)]);
        return steps;
    }
    static glm::u8vec4 At(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(glm::u8vec4 actual, glm::u8vec4 expected, const std::string& what) {
        // Alpha is not compared, and each colour channel may be off by up to 24.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[c], expected[c], 24) << what << " channel " << c;
    }

    std::shared_ptr<PaintPlaybackRecordContextData> context;
    std::vector<float> progress;
    std::vector<int> finished;
};

constexpr glm::u8vec4 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(PaintPlaybackRecordThreaded, ThirtyStepsWriteTheFinishedPictureTheEmptyOneAndFifteenPaintingFrames) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", Steps(30));
    ASSERT_TRUE(Record("quarters"));

    // Two steps go into a frame, so 30 steps plan 15 painting frames. The finished picture is file
    // 0, the empty one file 1, and files 2 to 16 show the painting, which makes one file more than
    // the reported total.
    EXPECT_EQ(finished, std::vector{16}) << "15 painting frames planned, and one";
    std::vector<std::string> expected;
    expected.reserve(17);
    for (int i = 0; i < 17; ++i)
        expected.push_back(PaintPlaybackFrameRenderer::FrameFileName(i));
    EXPECT_EQ(FrameFiles(), expected);
    // Progress is the number of files so far divided by 16: 1/16 after the first, 16/16 after the
    // sixteenth. The seventeenth would go past 1 and is held there.
    ASSERT_EQ(progress.size(), 17u);
    EXPECT_FLOAT_EQ(progress[0], 1.0f / 16);
    EXPECT_FLOAT_EQ(progress[15], 1);
    EXPECT_FLOAT_EQ(progress[16], 1);

    // Upright: the bottom of the picture (red and blue rooms) at the bottom of the image.
    const engine::Image first = FrameImage(0), second = FrameImage(1), last = FrameImage(16);
    ASSERT_EQ(first.width, 768);
    ASSERT_EQ(first.height, 768);
    ExpectNear(At(first, 40, 40), kRed, "finished, bottom left");
    ExpectNear(At(first, 728, 40), kBlue, "finished, bottom right");
    ExpectNear(At(first, 40, 728), kBlack, "the invalid room, top left");
    ExpectNear(At(first, 728, 728), kRed, "finished, top right");
    ExpectNear(At(second, 40, 40), kWhite, "empty, bottom left");
    ExpectNear(At(second, 40, 728), kBlack, "empty, top left");
    // Room 3, at the top right, is the last of each round of steps, so red there shows that the
    // last frame includes the last step.
    ExpectNear(At(last, 728, 728), kRed, "the last painting frame");
}

TEST_F(PaintPlaybackRecordThreaded, ManyStepsAreSpreadOverTheMostFramesAllowed) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", Steps(100));
    context = std::make_shared<PaintPlaybackRecordContextData>();
    // With no minimum of steps for a frame, the upper limit alone decides: 100 steps over 20
    // frames are 5 a frame. The total is 20 + 1, and the files are 20 + 2.
    context->maxFrameCount = 20;
    context->minStepCountPerFrame = 0;
    context->onAllFinish = [this](int total) { finished.push_back(total); };
    PaintPlaybackHelper::PlayAndRecord("quarters", context);
    ASSERT_TRUE(FramesUntil([&] { return !finished.empty(); }, 2000));
    EXPECT_EQ(finished, std::vector{21});
    EXPECT_EQ(FrameFiles().size(), 22u) << "five steps a frame, after the finished and the empty picture";
}

TEST_F(PaintPlaybackRecordThreaded, ARecordingWithoutAStepRecordAnswersAtOnceAsFailed) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    context = std::make_shared<PaintPlaybackRecordContextData>();
    context->onAllFinish = [this](int total) { finished.push_back(total); };
    PaintPlaybackHelper::PlayAndRecord("quarters", context);
    // The answer has come before PlayAndRecord returns, as no frame is run here. Waiting for it
    // later would be too late for a caller that sets its state after the call.
    EXPECT_EQ(finished, std::vector{0});
}

TEST_F(PaintPlaybackRecordThreaded, AFrameThatCannotBeWrittenFailsTheRecordingButTheReplayGoesOn) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", Steps(30));
    context = std::make_shared<PaintPlaybackRecordContextData>();
    context->onAllFinish = [this](int total) { finished.push_back(total); };
    PaintPlaybackHelper::PlayAndRecord("quarters", context);
    // Waits until the first files are done and the painting is being recorded, so the failure
    // falls into the middle. The frame number read here is also the number of the next file.
    ASSERT_TRUE(FramesUntil([&] { return playback->frameRenderer().frame() >= 3; }, 200));
    // A folder where the next frame file goes: the file cannot replace it.
    std::filesystem::create_directories(frameFolder() +
                                        PaintPlaybackFrameRenderer::FrameFileName(playback->frameRenderer().frame()));
    ASSERT_TRUE(FramesUntil([&] { return !finished.empty(); }, 2000));
    // The failure is reported as 0 and not as the number of files that did get written. When it
    // arrives, the replay has already reached its end.
    EXPECT_EQ(finished, std::vector{0});
    EXPECT_EQ(playback->CurrentState(), PaintPlaybackController::State::FinishPlaying);
    EXPECT_LT(FrameFiles().size(), 17u);
}

// Breaks a recording off in two ways, first with StopRecord while the replay goes on, then with a
// reset of the whole replay. In both cases onAllFinish stays silent, so a caller must not wait for
// it.
TEST_F(PaintPlaybackRecordThreaded, StoppingOrResettingARecordingLeavesItsEndUnsaid) {
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", Steps(30));
    context = std::make_shared<PaintPlaybackRecordContextData>();
    context->onAllFinish = [this](int total) { finished.push_back(total); };
    PaintPlaybackHelper::PlayAndRecord("quarters", context);
    Frame(5);
    PaintPlaybackHelper::StopRecord();
    // Running the replay to its end after the stop must neither write more files nor bring the
    // recorder's answer.
    PaintPlaybackHelper::PlayToEnd();
    const std::size_t written = FrameFiles().size();
    Frame(30);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(FrameFiles().size(), written) << "the frames so far stay";

    PaintPlaybackHelper::BreakAndResetPlayback();
    ASSERT_TRUE(Prepare(test::QuartersPackage(), "quarters"));
    // The context of the stopped recording is used again, callbacks included. Both recordings
    // would report into the same list, which has to be empty at the very end.
    PaintPlaybackHelper::PlayAndRecord("quarters", context);
    EXPECT_EQ(FrameFiles().size(), 0u) << "a new recording empties the folder";
    Frame(5);
    PaintPlaybackHelper::BreakAndResetPlayback();
    Frame(30);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(playback->frameRenderer().state(), PaintPlaybackFrameRenderer::State::None);
}

TEST_F(PaintPlaybackRecordThreaded, AOneshotAnimationThatNeverSaysItEndedHoldsOnlyForItsLength) {
    // The fake scene has a oneshot animation of one second and never reports its end, so the
    // recorder has to stop waiting by time.
    auto scene = std::make_unique<test::FakeAnimatedScene>();
    scene->usablePicture = "quarters";
    scene->hasOneshot = true;
    scene->oneshotDuration = 1;
    auto* fake = scene.get();
    PlaybackAnimatedScene::Set(std::move(scene));
    ASSERT_NO_FATAL_FAILURE(Open(test::QuartersPackage(), "quarters"));
    test::PlaybackTest::SaveSteps("quarters", Steps(6));
    bool prepared = false;
    playback->StartPreprocess("quarters", test::QuartersPackage(), nullptr, PaintPlaybackType::OnPaintFinish,
                              [&](bool ok) { prepared = ok; });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(fake->Count("ResetDataToInit"), 1) << "the painting scene serves";
    ASSERT_TRUE(Record("quarters", 1000));
    // The total is the plan made at the start: 300 frames of hold, 3 painting frames for 6 steps,
    // and one. It is reported unchanged although far fewer files are written.
    EXPECT_EQ(finished, std::vector{300 + 3 + 1});
    // About two seconds of frames at 64 a second: the length and its margin, far short of the planned hold.
    EXPECT_LT(FrameFiles().size(), 200u);
    EXPECT_GT(FrameFiles().size(), 100u);
    // A callback left in the scene could still reach the recorder after the recording is over.
    EXPECT_FALSE(fake->oneshotCallback) << "the wait is cleared";
}

TEST_F(PaintPlaybackRecordThreaded, ATallPictureRecordsTallFramesWhateverTheCatalogueSays) {
    // Asked before the picture is prepared, the defaults fall back to a square. The same call
    // after Prepare, further down, gives the tall size.
    PaintPlaybackRecordContextData early;
    early.InitDefaultParams("tall");
    EXPECT_EQ(glm::ivec2(early.width, early.height), glm::ivec2(768, 768)) << "no replay has made its picture yet";

    // Two rooms, one above the other, in a picture twice as high as wide.
    engine::Image image(6, 12);
    // Draws the line between the rooms: row 6 becomes opaque, with rows 0 to 5 below it and rows 7
    // to 11 above. The rooms' points at row 0 and row 9 lie on either side.
    for (int x = 0; x < 6; ++x)
        image.Pixel(x, 6)[3] = 255;
    auto package = std::make_shared<ImageData>();
    package->imageBytes = engine::EncodePng(image);
    package->metaData.roomDatas =
        std::vector<RoomData>{RoomData{.id = 0, .valid = 1, .px = 0, .py = 0, .R = 255, .G = 0, .B = 0},
                              RoomData{.id = 1, .valid = 1, .px = 0, .py = 9, .R = 0, .G = 0, .B = 255}};
    ASSERT_TRUE(Prepare(package, "tall"));
    test::PlaybackTest::SaveSteps("tall", {0, 1});
    context = std::make_shared<PaintPlaybackRecordContextData>();
    context->InitDefaultParams("tall");
    // The picture is 6 by 12, so the frame keeps its shape of one to two.
    EXPECT_EQ(glm::ivec2(context->width, context->height), glm::ivec2(640, 1280));
    context->onAllFinish = [this](int total) { finished.push_back(total); };
    PaintPlaybackHelper::PlayAndRecord("tall", context);
    ASSERT_TRUE(FramesUntil([&] { return !finished.empty(); }, 500));
    const engine::Image first = FrameImage(0);
    EXPECT_EQ(glm::ivec2(first.width, first.height), glm::ivec2(640, 1280));
    // A frame pixel maps back to the picture by 12/1280: height 200 falls into row 1, in the lower
    // room, and 1080 into row 10, in the upper one.
    ExpectNear(At(first, 320, 200), kRed, "the lower room at the bottom");
    ExpectNear(At(first, 320, 1080), kBlue, "the upper room at the top");

    // Its video ends on the tall ending frames too.
    EndingFrameHelper::Instance().NeedLoad = false;
    const auto options = engine::ParseJson(ShareManager::Instance().BuildVideoOptions("tall"));
    ASSERT_TRUE(options);
    EXPECT_EQ((*options)["EndingImageFolder"], GamePathDefine::GetNetVideoFrameEndingFolderPath(true));
}

TEST_F(PaintPlaybackRecordThreaded, TheVideoOptionsFollowThePicturesKind) {
    // The plain picture gets no kind, so it shows the defaults that the other two differ from.
    UseCatalogue({{"plain", test::QuartersPackage()},
                  {"animated", test::QuartersPackage()},
                  {"wallpaper", test::QuartersPackage()}},
                 {{"animated", "Animate"}, {"wallpaper", "WallPaper"}});
    // Marks the ending frames as present without fetching them; the options are then expected to
    // name their folder.
    EndingFrameHelper::Instance().NeedLoad = false;
    // The expected stay is the float 1.4 widened to double, about 1.39999998. A plain double 1.4
    // would differ by far more than EXPECT_DOUBLE_EQ allows.
    const struct {
        const char* picture;
        bool tallEnding;
        double lastFrameStay;
    } cases[] = {
        {"plain", false, static_cast<double>(1.4f)},
        // Its recording already ends on the held, moving picture.
        {"animated", false, 0.0},
        {"wallpaper", true, static_cast<double>(1.4f)},
    };
    for (const auto& c : cases) {
        const auto options = engine::ParseJson(ShareManager::Instance().BuildVideoOptions(c.picture));
        ASSERT_TRUE(options) << c.picture;
        EXPECT_EQ((*options)["EndingImageFolder"], GamePathDefine::GetNetVideoFrameEndingFolderPath(c.tallEnding))
            << c.picture;
        EXPECT_DOUBLE_EQ((*options)["LastFrameStayTime"].get<double>(), c.lastFrameStay) << c.picture;
    }
}

// The mark is scaled by the frame width over 1024: at 768 the factor is 0.75 and the 200 by 100
// image becomes 150 by 75; at 640 it is 0.625 and the width 125.
TEST_F(PaintPlaybackRecordThreaded, TheWatermarkSitsInTheBottomRightScaledByTheFrameWidth) {
    auto image = engine::Texture::Create(200, 100, engine::TextureFormat::RGBA8);
    auto material = engine::Material::Create("UI/Default");
    ASSERT_TRUE(material);
    material->SetTexture("_MainTex", image.get());
    PaintPlaybackFrameRenderer::WaterMarker marker;
    marker.Init(std::move(material));
    const TextureRect square = marker.CalcMarkPosRect(768, 768);
    EXPECT_FLOAT_EQ(square.width, 150);
    EXPECT_FLOAT_EQ(square.height, 75);
    // The margins are fixed and do not scale with the mark: 5 pixels on the right, so 768 gives
    // 763 and 640 gives 635, and 2 pixels at the bottom.
    EXPECT_FLOAT_EQ(square.xMax(), 763);
    EXPECT_FLOAT_EQ(square.y, 2);
    const TextureRect wallpaper = marker.CalcMarkPosRect(640, 1280);
    EXPECT_FLOAT_EQ(wallpaper.width, 125);
    EXPECT_FLOAT_EQ(wallpaper.xMax(), 635);
    EXPECT_FLOAT_EQ(wallpaper.y, 2) << "the height does not count";
}

} // namespace
} // namespace pv
