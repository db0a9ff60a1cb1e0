// The built-in sounds: what the engine decodes from the written files, their loudness, their edges and the seams of
// the loops.

#include "tools/pack/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/AudioClip.h"

namespace {

// -3 dBFS.
const double kPeakLimit = 32767.0 * std::pow(10.0, -3.0 / 20.0);

// The value below which `share` of the values lie.
double Quantile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::size_t(share * double(values.size() - 1))];
}

TEST(SoundSynth, EverySoundDecodesAsTheGameNamesItAndStaysBelowThePeak) {
    for (const std::string& name : tools::BuiltinSoundNames()) {
        SCOPED_TRACE(name);
        const tools::SynthSound sound = tools::SynthesiseSound(name);
        const auto clip = engine::DecodeAudio(tools::EncodeWav(sound), name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Samples(), sound.samples);
        const auto [low, high] = std::minmax_element(sound.samples.begin(), sound.samples.end());
        EXPECT_LT(std::max(-double(*low), double(*high)), kPeakLimit);
        EXPECT_GT(std::max(-double(*low), double(*high)), kPeakLimit / 4) << "too quiet to hear";
        if (sound.loop) {
            EXPECT_GE(clip->Length(), 8.0);
            EXPECT_LE(clip->Length(), 12.5);
        } else {
            EXPECT_LE(clip->Length(), 1.7);
            // Effects start and end in silence: no click at either edge.
            EXPECT_LT(std::abs(sound.samples.front()), 200);
            EXPECT_LT(std::abs(sound.samples.back()), 200);
        }
    }
    EXPECT_TRUE(tools::SynthesiseSound("UI_Missing").samples.empty());
}

TEST(SoundSynth, SameSamplesOnEveryRun) {
    EXPECT_EQ(tools::SynthesiseSound("AMB_Prismvale_Forest").samples,
              tools::SynthesiseSound("AMB_Prismvale_Forest").samples);
}

TEST(SoundSynth, LoopsHaveNoSeam) {
    for (const std::string& name : {"AMB_Prismvale_Rain", "AMB_Prismvale_Forest"}) {
        SCOPED_TRACE(name);
        const tools::SynthSound sound = tools::SynthesiseSound(name);
        ASSERT_TRUE(sound.loop);
        const auto& s = sound.samples;
        const std::size_t n = s.size();
        ASSERT_GT(n, 4u);
        // Steps and changes of slope inside the sound, against those across the seam (last sample, then first).
        std::vector<double> steps, bends;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            steps.push_back(std::abs(double(s[i + 1]) - s[i]));
            bends.push_back(std::abs(double(s[i + 1]) - 2.0 * s[i] + s[i - 1]));
        }
        const double seamStep = std::abs(double(s[0]) - s[n - 1]);
        const double seamBendIn = std::abs(double(s[0]) - 2.0 * s[n - 1] + s[n - 2]);
        const double seamBendOut = std::abs(double(s[1]) - 2.0 * s[0] + s[n - 1]);
        EXPECT_LE(seamStep, Quantile(steps, 0.99));
        EXPECT_LE(seamBendIn, Quantile(bends, 0.99));
        EXPECT_LE(seamBendOut, Quantile(bends, 0.99));
        // Nor does the level dip or swell where the halves were joined.
        auto rms = [&](std::size_t from, std::size_t count) {
            double sum = 0;
            for (std::size_t i = from; i < from + count; ++i)
                sum += double(s[i]) * s[i];
            return std::sqrt(sum / double(count));
        };
        const std::size_t window = std::size_t(sound.rate) / 2;
        const double seam = rms(0, window / 2) + rms(n - window / 2, window / 2);
        const double middle = rms(n / 2 - window / 2, window / 2) + rms(n / 2, window / 2);
        EXPECT_NEAR(seam / middle, 1.0, 0.5);
    }
}

} // namespace
