/*
 * Encodes small videos into a temporary folder and plays them back to check order, timing, scaling
 * and clean-up. Each test frame carries its number as a grey level in its upper half, so a decoded
 * frame can be identified by sampling one pixel. Frames are queued, the encoder is told to finish
 * or stop, and the Encode helper then waits for the outcome before anything is read. Playback
 * moves only by the seconds the tests pass to Update, so no test depends on the real clock for the
 * frame it expects.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/media/VideoEncoder.h"
#include "engine/media/VideoPlayer.h"
#include "tests/support/Stepping.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Frame levels run from 20 to 20 + 20 * 9 = 200. An index above 11 would no longer fit the byte in
// NumberedFrame.
constexpr int kFrames = 10;

// A light lower half under an upper half whose grey level tells the frame number.
Image NumberedFrame(int index, int width = 64, int height = 64) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row zero is at the bottom, so the rows below height / 2 are the light half. A video
            // shown upside down would swap the two levels.
            const auto level = static_cast<std::uint8_t>(y < height / 2 ? 235 : 20 + 20 * index);
            std::uint8_t* pixel = image.Pixel(x, y);
            pixel[0] = pixel[1] = pixel[2] = level;
            pixel[3] = 255;
        }
    return image;
}

// Samples the middle of the upper half, column 32 and row 48 of a 64 x 64 frame, well away from
// the edge where compression blurs the halves together.
int UpperLevel(const Image& image) {
    return image.Pixel(image.width / 2, image.height * 3 / 4)[1];
}
int LowerLevel(const Image& image) {
    return image.Pixel(image.width / 2, image.height / 4)[1];
}

class VideoThreaded : public ::testing::Test {
protected:
    // Every test gets a folder of its own. mkdtemp replaces the trailing X characters in place,
    // which is why the pattern is a writable string.
    void SetUp() override {
        Log::SetConsole(false);
        std::string pattern = (fs::temp_directory_path() / "pv-video-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    // Removes whatever a test wrote, also after a failed expectation.
    void TearDown() override {
        fs::remove_all(folder);
        Log::SetConsole(true);
    }

    // Returns the error text, empty on success. The tests read the state, the output file and what
    // the callbacks collected only after this has waited and polled, in that order.
    std::string Encode(VideoEncoder& encoder) {
        encoder.Wait();
        encoder.Poll();
        return encoder.Error();
    }

    fs::path folder;
};

TEST_F(VideoThreaded, EncodedFramesPlayBackInOrderAtGameTimePace) {
    ASSERT_FALSE(VideoEncoder::EncoderName().empty());
    const std::string output = (folder / "clip.mp4").string();
    VideoEncoder encoder({output, 64, 64, 30});
    std::vector<float> progress;
    auto finished = VideoEncoder::State::Running;
    // The callbacks are set before the first frame is added, so that no report can be missed. They
    // write to locals of the test.
    encoder.onProgress = [&](float value) { progress.push_back(value); };
    encoder.onFinish = [&](VideoEncoder::State state) { finished = state; };
    // The count gives progress its scale: with all ten frames added, the last report is expected
    // to be exactly 1.
    encoder.SetExpectedFrameCount(kFrames);
    for (int i = 0; i < kFrames; ++i)
        encoder.AddFrame(NumberedFrame(i));
    encoder.Finish();
    EXPECT_EQ(Encode(encoder), "");

    EXPECT_EQ(finished, VideoEncoder::State::Succeeded);
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass; only a step backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(fs::exists(output));
    // Success means that the file exists under its final name and no partial file remains beside
    // it.
    EXPECT_FALSE(fs::exists(output + ".part"));

    VideoPlayer player;
    int ends = 0;
    player.onEndReached = [&] { ++ends; };
    ASSERT_TRUE(player.Open("file://" + output)) << player.Error();
    EXPECT_EQ(player.Width(), 64);
    EXPECT_EQ(player.Height(), 64);
    EXPECT_NEAR(player.Length(), kFrames / 30.0, 0.05);
    // The first frame is there right after Open, before Play. A tolerance of 8 is less than half
    // the step of 20 between frames, so a neighbouring frame cannot pass for the right one.
    EXPECT_NEAR(UpperLevel(player.Frame()), 20, 8);
    EXPECT_NEAR(LowerLevel(player.Frame()), 235, 8);

    player.Update(1.0f);
    EXPECT_NEAR(UpperLevel(player.Frame()), 20, 8) << "paused players do not advance";
    player.Play();
    // 4.2 frame lengths end a fifth of the way into frame 4, clear of its borders, so rounding
    // cannot pick another frame. The level is 20 + 80 = 100.
    player.Update(4.2f / 30.0f);
    EXPECT_NEAR(UpperLevel(player.Frame()), 20 + 20 * 4, 8);
    const auto serial = player.FrameSerial();
    // 0.001 s is 0.03 of a frame: the position goes from 4.2 to 4.23, still frame 4, and the
    // serial must not change.
    player.Update(0.001f);
    EXPECT_EQ(player.FrameSerial(), serial);

    // The clip lasts a third of a second, so this runs past its end. The player stops, reports the
    // end once and keeps the last frame, level 200.
    player.Update(1.0f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(UpperLevel(player.Frame()), 20 + 20 * (kFrames - 1), 8);
    player.Update(1.0f);
    EXPECT_EQ(ends, 1);

    // Rewinding shows frame 0 without starting playback, and a second run reports its end again.
    player.ShowFirstFrame();
    EXPECT_NEAR(UpperLevel(player.Frame()), 20, 8);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    player.Update(1.0f);
    EXPECT_EQ(ends, 2);
}

TEST_F(VideoThreaded, AWidthThatIsNoMultipleOfTheScalersBlocksDecodesWithinItsFrameUpToItsLastColumn) {
    // 360 across, as the house videos are: the scaler's blocks of pixels overhang each row.
    const std::string output = (folder / "narrow.mp4").string();
    VideoEncoder encoder({output, 360, 48, 30});
    for (int i = 0; i < 3; ++i)
        encoder.AddFrame(NumberedFrame(i, 360, 48));
    encoder.Finish();
    ASSERT_EQ(Encode(encoder), "");
    VideoPlayer player;
    ASSERT_TRUE(player.Open("file://" + output)) << player.Error();
    player.Play();
    // Steps frame by frame until the player stops itself, which leaves the last frame, index 2
    // with level 60, on show.
    pv::test::StepUntil([&] { return !player.IsPlaying(); }, [&] { player.Update(1.0f / 30.0f); }, 3);
    const Image& frame = player.Frame();
    ASSERT_EQ(frame.width, 360);
    // First, middle and last column. Row 40 of 48 is in the upper half and row 4 in the lower.
    for (int x : {0, 180, 359}) {
        EXPECT_NEAR(frame.Pixel(x, 40)[1], 20 + 20 * 2, 10) << "column " << x;
        EXPECT_NEAR(frame.Pixel(x, 4)[1], 235, 10) << "column " << x;
    }
}

TEST_F(VideoThreaded, FrameFilesAreScaledToTheVideoSizeAndHeldFramesShowTheirOwnFile) {
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back((folder / fmt::format("frame_{}.png", i)).string());
        // Indices 0, 4 and 8 give the levels 20, 100 and 180, which is why the check below
        // multiplies by 80.
        Bytes png = EncodePng(NumberedFrame(i * 4, 32, 32));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the encoder reads it.
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The second frame held for three, the third, then the second again.
    const std::string output = (folder / "files.mp4").string();
    VideoEncoder encoder({output, 81, 48, 30});
    const int shown[] = {0, 1, 1, 1, 2, 1};
    for (const int file : shown)
        encoder.AddFrameFile(files[file]);
    encoder.Finish();
    EXPECT_EQ(Encode(encoder), "");

    VideoPlayer player;
    ASSERT_TRUE(player.Open(output)) << player.Error();
    // The odd width of 81 that was asked for comes out as the even 80.
    EXPECT_EQ(player.Width(), 80);
    EXPECT_EQ(player.Height(), 48);
    EXPECT_NEAR(player.Length(), 6 / 30.0, 0.02);
    EXPECT_NEAR(LowerLevel(player.Frame()), 235, 8);
    player.Play();
    // Starts half a frame in, so that the samples fall at 0.5, 1.5 and so on up to 5.5 frames,
    // always mid-frame.
    player.Update(0.5f / 30);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(UpperLevel(player.Frame()), 20 + 80 * shown[i], 8) << "frame " << i;
        player.Update(1.0f / 30);
    }
}

TEST_F(VideoThreaded, StoppedOrFailedEncodingsLeaveNoFile) {
    const std::string stopped = (folder / "stopped.mp4").string();
    {
        // Stopped in place of finished. The inner scope also destroys this encoder before the
        // folder is inspected.
        VideoEncoder encoder({stopped, 64, 64, 30});
        encoder.AddFrame(NumberedFrame(0));
        encoder.Stop();
        Encode(encoder);
        EXPECT_EQ(encoder.GetState(), VideoEncoder::State::Stopped);
    }
    const std::string missingFrame = (folder / "missing-frame.mp4").string();
    VideoEncoder broken({missingFrame, 64, 64, 30});
    broken.AddFrame(NumberedFrame(0));
    // The missing file is not reported here; the failure appears once the encoding has been waited
    // for, and must name the file.
    broken.AddFrameFile((folder / "nowhere.png").string());
    broken.Finish();
    EXPECT_NE(Encode(broken).find("nowhere.png"), std::string::npos);
    EXPECT_EQ(broken.GetState(), VideoEncoder::State::Failed);

    // An empty path is a file like any other, not the one read last before anything was read.
    VideoEncoder unnamed({(folder / "unnamed-frame.mp4").string(), 64, 64, 30});
    unnamed.AddFrameFile("");
    unnamed.Finish();
    EXPECT_NE(Encode(unnamed).find("cannot read the frame"), std::string::npos);
    EXPECT_EQ(unnamed.GetState(), VideoEncoder::State::Failed);

    // The parent folders do not exist, and the encoder is expected to fail instead of creating
    // them.
    VideoEncoder unwritable({(folder / "no" / "such" / "dir.mp4").string(), 64, 64, 30});
    unwritable.Finish();
    EXPECT_NE(Encode(unwritable), "");
    EXPECT_EQ(unwritable.GetState(), VideoEncoder::State::Failed);

    // Any entry counts as a failure, partial files too. The three failed encoders are still alive
    // here, so the clean-up cannot be left to their destructors.
    for (const auto& entry : fs::directory_iterator(folder))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(VideoThreaded, BrokenVideosFailToOpenNamingTheFile) {
    const std::string garbage = (folder / "garbage.mp4").string();
    std::ofstream(garbage) << std::string(2000, 'g');
    // One path holds 2000 bytes that are no video, the other does not exist. Play and Update on a
    // player that failed to open must leave it not playing.
    for (const std::string& path : {garbage, (folder / "absent.mp4").string()}) {
        VideoPlayer player;
        EXPECT_FALSE(player.Open(path));
        EXPECT_NE(player.Error().find(path), std::string::npos) << player.Error();
        player.Play();
        player.Update(1.0f);
        EXPECT_FALSE(player.IsPlaying());
    }
}

} // namespace
} // namespace engine
