/*
 * Decodes sounds and plays them on a loopback device, where playback moves on by the seconds given
 * to Update. Most test sounds are built in memory, so their length and level are known exactly. A
 * clip holds the samples, a source plays it on a device, and the tests read time, state and peak
 * back after an Update. One device is open at a time, so the fixture closes its own after each
 * test.
 */
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "tests/support/SourceTree.h"

namespace engine {
namespace {

// Appends the low bytes of the value, lowest first, as WAV files keep numbers: 11025 in four bytes
// is 11 2B 00 00.
void PutLittle(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 16-bit PCM WAV file of the given samples (interleaved).
Bytes MakeWav(int channels, int rate, const std::vector<std::int16_t>& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes bytes = {'R', 'I', 'F', 'F'};
    // The size after RIFF leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    PutLittle(bytes, 36 + dataSize, 4);
    for (char c : std::string_view("WAVEfmt "))
        bytes.push_back(static_cast<std::uint8_t>(c));
    PutLittle(bytes, 16, 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLittle(bytes, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame of all channels: 2 channels at 11025 give 44100 and
    // 4.
    PutLittle(bytes, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLittle(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLittle(bytes, 16, 2);
    for (char c : std::string_view("data"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    PutLittle(bytes, dataSize, 4);
    // The cast to unsigned keeps the bits of a negative sample: -100 goes out as 9C FF.
    for (std::int16_t sample : samples)
        PutLittle(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// One second of a square wave at half of full scale, mono.
std::shared_ptr<AudioClip> SquareSecond() {
    // 8000 samples at 8000 a second last one second. The sign flips every 20 samples, so a full
    // wave takes 40 and the tone is 200 Hz.
    std::vector<std::int16_t> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 20) % 2 ? 16384 : -16384;
    return std::make_shared<AudioClip>("square", 1, 8000, std::move(samples));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        device = AudioDevice::Open(AudioDevice::Output::Loopback);
        ASSERT_TRUE(device);
        ASSERT_TRUE(device->IsLoopback());
    }
    void TearDown() override {
        device.reset();
        Log::SetConsole(true);
    }

    std::unique_ptr<AudioDevice> device;
};

TEST_F(AudioTest, WavAndOggDecode) {
    const std::vector<std::int16_t> stereo = {100, -100, 2000, -2000, 32767, -32768};
    auto wav = DecodeAudio(MakeWav(2, 11025, stereo), "two.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->Channels(), 2);
    EXPECT_EQ(wav->SampleRate(), 11025);
    EXPECT_EQ(wav->Samples(), stereo);

    std::ifstream file(pv::test::SourcePath("tests/engine/media/fixtures/tone.ogg"), std::ios::binary);
    Bytes ogg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto tone = DecodeAudio(ogg, "tone.ogg");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->Channels(), 1);
    EXPECT_EQ(tone->SampleRate(), 22050);
    EXPECT_NEAR(tone->Length(), 0.5, 0.05);
    EXPECT_GT(*std::max_element(tone->Samples().begin(), tone->Samples().end()), 3000);
}

TEST_F(AudioTest, BrokenSoundsFailNamingTheFile) {
    Bytes wav = MakeWav(1, 8000, std::vector<std::int16_t>(800, 5));
    Bytes garbage(300, 0x5a);
    // Nothing at all, bytes with no known header, and a WAV cut off inside its format chunk.
    const Bytes cases[] = {{}, garbage, Bytes(wav.begin(), wav.begin() + 30)};
    for (const Bytes& bytes : cases) {
        std::string error;
        EXPECT_FALSE(DecodeAudio(bytes, "Sound/UI_Broken.ogg", &error));
        EXPECT_NE(error.find("Sound/UI_Broken.ogg"), std::string::npos) << error;
    }
}

TEST_F(AudioTest, PlaybackAdvancesWithUpdateAndEnds) {
    AudioSource source(*device);
    source.SetClip(SquareSecond());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    device->Update(0.25f);
    device->Update(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.5f, 0.02f);

    source.Pause();
    // An update while paused does not move the time. Resumed at 0.5, another 0.6 passes the end of
    // the one-second clip, so the source stops by itself.
    device->Update(0.3f);
    EXPECT_NEAR(source.Time(), 0.5f, 0.02f);
    source.Play();
    device->Update(0.6f);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioTest, LoopingKeepsPlayingAndWrapsTime) {
    AudioSource source(*device);
    source.SetClip(SquareSecond());
    source.SetLoop(true);
    source.Play();
    // 1.75 seconds into a one-second loop is 0.75 into the second round.
    device->Update(1.75f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.75f, 0.02f);
}

TEST_F(AudioTest, VolumeScalesTheMix) {
    AudioSource source(*device);
    source.SetClip(SquareSecond());
    source.SetLoop(true);
    source.Play();
    // The mixer ramps a change of gain over a few milliseconds, so each level is measured after a settling update.
    auto peakAt = [&](float volume) {
        source.SetVolume(volume);
        device->Update(0.05f);
        device->Update(0.1f);
        return device->LastPeak();
    };
    const float full = peakAt(1);
    const float half = peakAt(0.5f);
    const float none = peakAt(0);

    EXPECT_GT(full, 0.2f);
    // The ratio is checked, so this line does not depend on how loud the mixer makes full volume.
    EXPECT_NEAR(half / full, 0.5f, 0.05f);
    EXPECT_LT(none, 0.001f);
}

TEST_F(AudioTest, SourcesOutlivingTheDeviceAreHarmless) {
    auto clip = SquareSecond();
    AudioSource source(*device);
    source.SetClip(clip);
    source.Play();
    // The source outlives its device here and counts as stopped from then on. The clip is not tied
    // to a device, so the next one plays it too.
    device.reset();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.SetVolume(0.3f);

    device = AudioDevice::Open(AudioDevice::Output::Loopback);
    AudioSource again(*device);
    again.SetClip(clip);
    again.Play();
    device->Update(0.1f);
    EXPECT_TRUE(again.IsPlaying());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(AudioDeviceOutput, ASilentSystemOutputFallsBackToGameTime) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // OpenAL Soft reads this variable; null selects its silent output, and with other settings the
    // test is skipped.
    if (!drivers || std::string_view(drivers) != "null") GTEST_SKIP() << "needs the library's silent output";
    auto device = AudioDevice::Open();
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsLoopback());
    // The first device is still held here, so a second cannot open.
    EXPECT_FALSE(AudioDevice::Open()) << "one device at a time";
}

} // namespace
} // namespace engine
