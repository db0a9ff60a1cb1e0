/*
 * Checks the making of videos and the sharing of pictures through ShareManager, from the request
 * to the file that comes out. For videos, a test writes numbered PNG frames, asks for the video,
 * pumps until the result callback runs, then plays the file back and looks at the colour in the
 * centre of its frames. Answers reach the manager as app events or as native messages that name a
 * job, and the tests send some of these themselves to stage late or false ones. Shares are judged
 * by the callback's value and by the picture in the device's outbox folder.
 */
#include "game/paintview/export/ShareManager.h"

#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/TypeName.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/AppEventManager.h"
#include "game/core/data/DataHelper.h"
#include "game/paintview/export/SavePicRenderController.h"
#include "game/paintview/playback/EndingFrameHelper.h"
#include "tests/game/paintview/export/ExportTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

// Two different colours here are far more than the 24 of Near apart in at least one channel, so a
// match names one colour. Red and gold, the closest in red, have 40 and 201 in green.
constexpr glm::u8vec4 kRed{230, 40, 40, 255}, kGreen{40, 200, 60, 255}, kBlue{40, 60, 220, 255},
    kGold{255, 201, 92, 255};

/// A square card of one colour whose picture is there at once.
class ShareCard : public engine::Component, public IRenderImageObject {
public:
    void SetData(const std::any&, bool) override {}
    glm::vec2 GetSize() const override { return {200, 200}; }
    bool IsPictureLoadFinish() const override { return true; }
    void Describe(engine::Fields&) override {}
};
ENGINE_REGISTER_CLASS(engine::Component, ShareCard);

class ShareManagerTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        BootFacade();
    }
    // Names each file by the prefix and a five-digit index from zero, such as VF1_00003.png for
    // the fourth ending frame, so the order of the list is the order in the video. A failed write
    // ends this helper and fails the test, but the calling test goes on to its next line.
    void WriteFrames(const fs::path& folder, const std::string& prefix, const std::vector<glm::u8vec4>& colours) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            ASSERT_TRUE(engine::WriteFileAtomic(folder / fmt::format("{}{:05}.png", prefix, i),
                                                engine::EncodePng(Solid(64, 64, colours[i])), false));
    }
    /// Makes the video and pumps until its result; the encoder works on a thread of its own, so this gives up only
    /// after a generous while.
    std::optional<bool> Make(const std::string& picNameID, bool watermark) {
        // Still empty on return if no answer came within the 60 seconds, which a caller comparing
        // with true or false sees as a mismatch.
        std::optional<bool> result;
        ShareManager::Instance().CreateVideo(picNameID, watermark, nullptr, [&](bool ok) { result = ok; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The step limit is set out of reach, because the number of pumps that fit into the
        // encoder's time varies; the clock decides when to give up.
        test::StepUntil([&] { return result || std::chrono::steady_clock::now() >= giveUp; }, [] { Pump(); },
                        std::numeric_limits<long>::max());
        return result;
    }
    static bool Near(glm::u8vec4 a, glm::u8vec4 b) {
        // Encoding to video shifts colours a little, so each channel may be off by up to 23. Alpha
        // is not compared.
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    }
    /// The colour at the centre of each frame of the video.
    static std::vector<glm::u8vec4> Frames(const std::string& path) {
        std::vector<glm::u8vec4> frames;
        engine::VideoPlayer player;
        if (!player.Open(path)) return frames;
        player.Play();
        std::uint64_t serial = 0;
        test::StepUntil([&] { return !player.IsPlaying(); },
                        [&] {
                            // The serial changes when the player has a new picture, so a step that
                            // brings none adds nothing, while a held colour still counts once for
                            // each video frame. Looking before Update also catches a picture that
                            // is there as soon as Play returns.
                            if (player.FrameSerial() != serial) {
                                serial = player.FrameSerial();
                                frames.push_back(At(player.Frame(), player.Width() / 2, player.Height() / 2));
                            }
                            player.Update(1.0f / 30);
                        },
                        600);
        return frames;
    }
};

TEST_F(ShareManagerTest, AVideoShowsTheFramesHoldsTheLastOneAndEndsWithTheEndingFrames) {
    WriteFrames(GamePathDefine::GetVideoRecordFrameCacheFolderPath(), "", {kRed, kGreen, kBlue});
    WriteFrames(GamePathDefine::GetNetVideoFrameEndingFolderPath(false), "VF1_", {kGold, kGold, kGold, kGold});
    // With NeedLoad left true the options would name no ending folder, and the video would end
    // with the hold.
    EndingFrameHelper::Instance().NeedLoad = false;
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("fox", true));
    EXPECT_EQ(Make("fox", true), true);
    const std::string path = GamePathDefine::GetVideoCachePath("fox_wm.mp4");
    EXPECT_TRUE(ShareManager::Instance().IsVideoExist("fox", true));
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("fox", false));
    EXPECT_FALSE(fs::exists(path + ShareManager::kPartialVideoSuffix));

    const auto frames = Frames(path);
    // Three frames, the last held for 1.4 s at 30 a second, then four ending frames.
    ASSERT_EQ(frames.size(), 3u + 42u + 4u);
    EXPECT_TRUE(Near(frames[0], kRed));
    EXPECT_TRUE(Near(frames[1], kGreen));
    EXPECT_TRUE(Near(frames[24], kBlue)) << "the hold";
    EXPECT_TRUE(Near(frames.back(), kGold));
}

TEST_F(ShareManagerTest, AFailedOrUnfinishedEncodingLeavesNoVideo) {
    // No frames to encode: the encoder fails.
    EXPECT_EQ(Make("fox", false), false);
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("fox", false));
    const std::string path = GamePathDefine::GetVideoCachePath("fox.mp4");
    EXPECT_FALSE(fs::exists(path + ShareManager::kPartialVideoSuffix));

    // A game killed while encoding left its partial file: it is not a video, and the next request makes a whole one.
    ASSERT_TRUE(engine::WriteFileAtomic(path + ShareManager::kPartialVideoSuffix, engine::AsBytes("cut"), false));
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("fox", false));
    WriteFrames(GamePathDefine::GetVideoRecordFrameCacheFolderPath(), "", {kRed, kGreen});
    EXPECT_EQ(Make("fox", false), true);
    // NeedLoad has not been cleared in this test, so no ending frames follow: two frames and a
    // hold of 42 give 44.
    EXPECT_EQ(Frames(path).size(), 2u + 42u);

    // A success reported for a file that is not there is a failure.
    std::optional<bool> result;
    ShareManager::Instance().CreateVideo("owl", false, nullptr, [&](bool ok) { result = ok; });
    // Sent directly and before any Pump, so the manager hears of success while no video of that
    // name exists. It has to look for the file and not go by the flag alone.
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_, true);
    EXPECT_EQ(result, false);
    EXPECT_FALSE(ShareManager::Instance().IsVideoExist("owl", false));
}

TEST_F(ShareManagerTest, OnlyTheLatestRequestHearsProgressAndResult) {
    std::vector<std::string> heard;
    auto request = [&](const std::string& name) {
        ShareManager::Instance().CreateVideo(
            "fox", false, [&heard, name](float) { heard.push_back(name + " progress"); },
            [&heard, name](bool) { heard.push_back(name + " result"); });
    };
    request("first");
    request("second");
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Progress_, 0.5f);
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Result_, false);
    // Comes after the result has ended the request, so it must reach nobody; the expected list has
    // no third entry.
    AppEventManager::DispatchEvent(AppEventType::SDK_Create_Video_Progress_, 0.7f);
    EXPECT_EQ(heard, (std::vector<std::string>{"second progress", "second result"}));
}

TEST_F(ShareManagerTest, AnEarlierVideosLateAnswerIsDroppedAndTheVideoBeingMadeHearsItsOwn) {
    WriteFrames(GamePathDefine::GetVideoRecordFrameCacheFolderPath(), "", {kRed, kGreen});
    // The player gave up on a first video and asked for another: the phone abandons the first, which answers late.
    std::vector<std::string> heard;
    ShareManager::Instance().CreateVideo(
        "fox", false, [&](float) { heard.emplace_back("first progress"); },
        [&](bool) { heard.emplace_back("first result"); });
    EXPECT_EQ(Make("fox", false), true);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Logged("dropped the result of video"));
    EXPECT_TRUE(ShareManager::Instance().IsVideoExist("fox", false));

    // A stale failure leaves the video being made running; the failure that names it ends it.
    const auto jobs = Events("generate_video", "native");
    ASSERT_EQ(jobs.size(), 2u);
    // The job ties an answer to its request. It is read back from the recorded events, since the
    // callbacks do not carry it.
    const std::string stale = jobs[0]["params"]["job"], current = jobs[1]["params"]["job"];
    EXPECT_NE(stale, current);
    std::optional<bool> result;
    ShareManager::Instance().CreateVideo("owl", false, nullptr, [&](bool ok) { result = ok; });
    const std::string next = Events("generate_video", "native").back()["params"]["job"];
    // Both jobs belong to earlier videos by now, since the latest request has a job of its own. A
    // message carries the value, a bar and the job, so 0.5 before the bar is progress and 0 in a
    // result is a failure.
    for (const std::string& job : {stale, current}) {
        engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoProgress", "0.5|" + job);
        engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoResult", "0|" + job);
    }
    Pump();
    EXPECT_EQ(result, std::nullopt);
    engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoResult", "0|" + next);
    Pump();
    EXPECT_EQ(result, false);
}

TEST_F(ShareManagerTest, TheOptionsNameTheEndingFramesOnlyOnceThereAreAny) {
    const auto options = [] { return *engine::ParseJson(ShareManager::Instance().BuildVideoOptions("fox")); };
    EXPECT_TRUE(EndingFrameHelper::Instance().NeedLoad) << "no ending frames on the device yet";
    EXPECT_FALSE(options().contains("EndingImageFolder"));
    EndingFrameHelper::Instance().NeedLoad = false;
    const engine::Json made = options();
    std::vector<std::string> keys;
    for (const auto& [key, value] : made.items())
        keys.push_back(key);
    // This order is not alphabetical, so the check also needs the parsed object to keep the order
    // in which the keys were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"EndingImageFolder", "LastFrameStayTime", "EndingFPS",
                                              "EndingImageNamePrefix"}));
    EXPECT_EQ(made["EndingImageFolder"], GamePathDefine::GetNetVideoFrameEndingFolderPath(false));
    // The expected value starts as a float: 1.4f widened to double is about 1.39999998, too far
    // from the double 1.4 for this comparison.
    EXPECT_DOUBLE_EQ(made["LastFrameStayTime"].get<double>(), static_cast<double>(1.4f));
    EXPECT_EQ(made["EndingFPS"], 30);
    EXPECT_EQ(made["EndingImageNamePrefix"], "VF1_");
}

TEST_F(ShareManagerTest, APictureIsSharedAsAFileInTheOutboxWithTheMarkUnlessRemoved) {
    StorePainted("fox", Solid(512, 512, kGreen));
    std::vector<bool> results;
    ShareManager::Instance().SharePicToSocial("fox", [&](bool ok) { results.push_back(ok); });
    Pump(10);
    ASSERT_EQ(results, std::vector<bool>{true});
    const auto shared = ReadImage(root / "device" / "outbox" / "fox.png");
    ASSERT_TRUE(shared);
    // Column 497 of 512 lies near the right edge, where the mark covers the green of the picture.
    EXPECT_EQ(At(*shared, 497, 7), kMark);

    DataHelper::RemovePictureWatermark("fox");
    ShareManager::Instance().SharePicToSocial("fox", [&](bool ok) { results.push_back(ok); });
    Pump(10);
    ASSERT_EQ(results.size(), 2u);
    // The second share goes to the same file name, so it has to replace the marked picture for
    // green to be read here.
    const auto again = ReadImage(root / "device" / "outbox" / "fox.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(At(*again, 497, 7), kGreen);

    // No picture file: no call back at all; no texture: false once.
    ShareManager::Instance().SharePicToSocial("owl", [&](bool ok) { results.push_back(ok); });
    ShareManager::Instance().ShareTextureToSocial("owl", nullptr, [&](bool ok) { results.push_back(ok); });
    Pump(10);
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
}

TEST_F(ShareManagerTest, AShareFileThatCannotBeWrittenIsAFailedShare) {
    // A folder where the share file should go.
    fs::create_directories(GamePathDefine::GetTempCacheFilePath("fox.png"));
    std::vector<bool> results;
    ShareManager::Instance().DoSharePicToSocial("fox", engine::EncodePng(Solid(8, 8, kGreen)), false,
                                                [&](bool ok) { results.push_back(ok); });
    Pump(10);
    // A file cannot be written over a folder, so the write fails; the callback must still run,
    // once and with false, and nothing may reach the outbox.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(root / "device" / "outbox" / "fox.png"));
}

TEST_F(ShareManagerTest, ARenderedCardIsSharedUnderItsOwnNameWithoutTheMark) {
    engine::ui::CanvasDrawing::Install();
    engine::Object* card = engine::Object::CreateWith<engine::ui::RectTransform>("Card");
    static_cast<engine::ui::RectTransform&>(card->transform()).SetSizeDelta({200, 200});
    // Turns channels of 0 to 255 into the 0 to 1 range of the image's colour; 220 becomes about
    // 0.863.
    card->AddComponent<engine::ui::Image>()->color = glm::vec4(kBlue) / 255.0f;
    card->AddComponent<ShareCard>();
    card->SetActive(false);

    std::vector<bool> results;
    ShareManager::Instance().RenderAndShareAlbumPicToSocial(card, {}, [&](bool ok) { results.push_back(ok); });
    test::StepUntil([&] { return !results.empty(); }, [] { Pump(); }, 60);
    ASSERT_EQ(results, std::vector<bool>{true});
    const auto shared = ReadImage(root / "device" / "outbox" / "album_pic_share.png");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->width, 1024);
    EXPECT_TRUE(Near(At(*shared, shared->width - 10, 5), kBlue)) << "no mark in the corner";

    ShareManager::Instance().RenderAndShareAchievementPicToSocial(card, {}, [&](bool ok) { results.push_back(ok); });
    // The list already holds the album's answer, so this waits for a second entry and not just for
    // a list that is not empty.
    test::StepUntil([&] { return results.size() >= 2; }, [] { Pump(); }, 60);
    ASSERT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadImage(root / "device" / "outbox" / "achievement_pic_share.png").value().width, 512);

    ShareManager::Instance().RenderAndShareAlbumPicToSocial(nullptr, {}, [&](bool ok) { results.push_back(ok); });
    Pump(2);
    EXPECT_EQ(results, (std::vector<bool>{true, true, false})) << "nothing rendered";
}

} // namespace
} // namespace pv::test
