/*
 * Plays effects and music through SoundManager on a loopback audio device, with short WAV files
 * made by the test. Frame() moves the device and the game by the same step, so clip lengths, fades
 * and locks run on stepped time and not on the real clock. What sounds is judged by the voices in
 * use in the pool, the playing state and the music volume.
 */
#include "framework/runtime/assets/SoundManager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/motion/Tween.h"
#include "framework/runtime/assets/AssetPackageLoader.h"
#include "framework/runtime/assets/AssetPackageWriter.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/server/TestServer.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

// A mono 16-bit PCM WAV file of `samples` samples at 8 kHz.
engine::Bytes Wav(int samples) {
    engine::Bytes bytes;
    auto put = [&](const void* data, std::size_t size) {
        const auto* at = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + size);
    };
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    // A sample takes two bytes, so the 800 samples used below give 1600 bytes of data and 0.1 s of
    // sound.
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    put("RIFF", 4);
    // The RIFF size counts what follows it: 36 bytes of header and the data. 800 samples give
    // 1636.
    u32(36 + data);
    put("WAVEfmt ", 8);
    u32(16);
    // The format fields in order: PCM, one channel, 8000 samples a second, 8000 * 2 = 16000 bytes
    // a second, 2 bytes per sample frame, 16 bits. They must agree with each other when the rate
    // or sample size is changed.
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    put("data", 4);
    u32(data);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i % 20) * 1000));
    return bytes;
}

class SoundManagerTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        std::filesystem::create_directories(m_Folder.Path() / "Sound");
        for (const char* name : {"UI_Click_Button", "AMB_Prismvale_Rain", "AMB_Prismvale_Forest"})
            ASSERT_TRUE(
                engine::WriteFileAtomic(m_Folder.Path() / "Sound" / (std::string(name) + ".wav"), Wav(800), false));
        m_Device = engine::AudioDevice::Open(engine::AudioDevice::Output::Loopback);
        ASSERT_TRUE(m_Device);
        SoundManager::SetAudioDevice(m_Device);
        SoundManager::SetResources(std::make_shared<engine::Resources>(m_Folder.Path()));
    }
    void TearDown() override {
        // The singletons, the sound manager among them, go while the device they play on is still
        // open; the device is let go last.
        RuntimeTest::TearDown();
        SoundManager::SetAudioDevice(nullptr);
        SoundManager::SetResources(nullptr);
        m_Device.reset();
    }
    void Frame(float step = 1.0f / 60) {
        // The device moves first, so that the game frame already sees which clips have ended in
        // this step.
        m_Device->Update(step);
        Step(1, step);
    }
    static SoundManager& Sound() { return SoundManager::Instance(); }

    std::shared_ptr<engine::AudioDevice> m_Device;

private:
    server::testing::TemporaryFolder m_Folder;

protected:
    server::testing::TemporaryFolder m_Packages;
};

TEST_F(SoundManagerTest, AnEffectSoundsAtMostOnceAFrameAndNotWhileEffectsAreOff) {
    ASSERT_TRUE(Sound().GetAudioClip("UI_Click_Button"));
    EXPECT_FALSE(Sound().GetAudioClip("Missing"));
    EXPECT_FALSE(Sound().PlaySound2D("Missing"));
    EXPECT_TRUE(Sound().PlaySound2D("UI_Click_Button"));
    // The second call in the same frame also reports success, but takes no voice: the count stays
    // 1 until the next frame allows another.
    EXPECT_TRUE(Sound().PlaySound2D("UI_Click_Button"));
    EXPECT_EQ(Sound().Pool()->UsingCount(), 1);
    EXPECT_TRUE(Sound().IsSoundPlaying("UI_Click_Button"));
    Frame();
    EXPECT_TRUE(Sound().PlaySound2D("UI_Click_Button"));
    EXPECT_EQ(Sound().Pool()->UsingCount(), 2);

    // A finished effect gives its voice back within a frame.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(Sound().Pool()->UsingCount(), 0);
    EXPECT_EQ(Sound().Pool()->SourceCount(), 3);

    bool reported = true;
    Sound().onSoundEnableChanged.Add([&](bool on) { reported = on; });
    Sound().DisableSound();
    EXPECT_FALSE(reported);
    Frame();
    // Switched off, a known clip still reports success, though nothing sounds. False is kept for a
    // clip that cannot be found.
    EXPECT_TRUE(Sound().PlaySound2D("UI_Click_Button"));
    EXPECT_EQ(Sound().Pool()->UsingCount(), 0);

    Sound().EnableSound();
    Frame();
    Sound().PlaySound2DByLock("UI_Click_Button", 1.0f);
    Frame();
    // One frame after the first call is well within the lock of one second, so this one is
    // dropped. Plain PlaySound2D would have taken a second voice here.
    Sound().PlaySound2DByLock("UI_Click_Button", 1.0f);
    EXPECT_EQ(Sound().Pool()->UsingCount(), 1);
}

TEST_F(SoundManagerTest, MusicFollowsItsSwitchAndFades) {
    Sound().DisableBGM();
    // With music off the clip is only remembered; EnableBGM starts it without being told the name
    // again.
    EXPECT_TRUE(Sound().PlayBGM("AMB_Prismvale_Forest"));
    EXPECT_FALSE(Sound().IsBGMPlaying());
    Sound().EnableBGM();
    EXPECT_TRUE(Sound().IsBGMPlayingWith("AMB_Prismvale_Forest"));

    // Cross-fading to what plays changes nothing.
    Sound().SetBGMVolume(0.5f);
    Sound().CrossFadeBGM("AMB_Prismvale_Forest", 0.5f, 0.5f, 1);
    Frame();
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), 0.5f);

    int finished = 0;
    EXPECT_TRUE(Sound().PlayBGMFadeIn("AMB_Prismvale_Rain", 0, 1, engine::Delegate<void()>([&] { ++finished; })));
    // The fade is over before it starts, so the volume is at its end at once. The callback still
    // waits for the next frame, and code that relies on it must not expect it inside the call.
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), 1.0f);
    EXPECT_EQ(finished, 0);
    Frame();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Sound().IsBGMPlayingWith("AMB_Prismvale_Rain"));

    // Fades count game time: nothing moves while paused.
    engine::Time::SetTimeScale(0);
    Frame();
    Sound().StopBGMFadeOut(1.0f, engine::Delegate<void()>([&] { ++finished; }));
    const float started = Sound().BGMVolume();
    // Ten frames of 0.25 s are 2.5 s, more than the fade of 1 s needs. At time scale 0 they must
    // change nothing; the same ten frames after the pause finish the fade, call back and stop the
    // music.
    for (int i = 0; i < 10; ++i)
        Frame(0.25f);
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), started);
    EXPECT_TRUE(Sound().IsBGMPlaying());
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 10; ++i)
        Frame(0.25f);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(Sound().IsBGMPlaying());
}

TEST_F(SoundManagerTest, AClipOnlyInTheDefaultPackageIsFoundOnceAndKept) {
    std::string error;
    ASSERT_TRUE(AssetPackageWriter::Write(
        (m_Packages.Path() / "DefaultPackage").string(), "DefaultPackage", "1",
        {{"sounds.bundle", {{"Assets/BundleRes/Sound/UI_Extra.ogg", engine::AssetKind::Bytes, Wav(400), {}}}}}, error))
        << error;
    AssetPackageManager::SetBuiltinRoot(m_Packages.Path().string());
    std::optional<bool> ready;
    AssetPackageLoader::Instance().InitLoader(GameAssetPackage::DefaultPackage, [&](bool ok) { ready = ok; });
    test::StepUntil([&] { return ready.has_value(); }, [&] { Frame(); }, 10);
    ASSERT_EQ(ready, true);

    auto clip = Sound().GetAudioClip("UI_Extra");
    ASSERT_TRUE(clip);
    EXPECT_EQ(Sound().GetAudioClip("UI_Extra"), clip) << "kept in the clip table";
    EXPECT_TRUE(Sound().PlaySound2D("UI_Extra"));
    EXPECT_FALSE(Sound().GetAudioClip("UI_Missing"));
    // The fixture does not know about this static root, so the test that sets it also clears it.
    AssetPackageManager::SetBuiltinRoot({});
}

TEST_F(SoundManagerTest, AVolumeSetForLaterLandsWhenItsTimeHasPassed) {
    ASSERT_TRUE(Sound().PlayBGM("AMB_Prismvale_Forest", 1));
    engine::Tween* tween = Sound().SetFadeBGMVolume(0.25f, 0.5f);
    ASSERT_TRUE(tween);
    // At 0.25 s the volume has not moved at all: this is a delayed jump, not a gradual fade. The
    // next step brings the time to 0.55 s, past the 0.5 s asked for.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), 1.0f);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), 0.25f);

    // Killed before its time, it sets nothing.
    Sound().SetFadeBGMVolume(0.75f, 0.5f)->Kill();
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Sound().BGMVolume(), 0.25f);
}

TEST_F(SoundManagerTest, AHeldVoiceStaysWithItsPlayerUntilReleased) {
    auto player = Sound().CreateSoundPlayer("voice");
    ASSERT_TRUE(player);
    for (int i = 0; i < 5; ++i)
        Frame();
    // The held voice has played nothing yet, but neither the idle frames nor StopAllSound give it
    // back to the pool.
    Sound().StopAllSound();
    EXPECT_EQ(Sound().Pool()->UsingCount(), 1);
    // The pool may not hand the player's voice to an effect meanwhile.
    Sound().PlaySound2D("UI_Click_Button");
    player->Play("AMB_Prismvale_Rain");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(Sound().IsSoundPlaying("UI_Click_Button"));
    // One voice is held by the player and one taken by the effect. With a shared voice, one sound
    // would have replaced the other.
    EXPECT_EQ(Sound().Pool()->UsingCount(), 2);

    Sound().StopAndReleaseSoundPlayer("voice");
    EXPECT_FALSE(player->IsPlaying());
    // The effect is still sounding when the player is released; 0.2 s let it end, and then no
    // voice is in use.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(Sound().Pool()->UsingCount(), 0);
}

} // namespace
} // namespace pv
