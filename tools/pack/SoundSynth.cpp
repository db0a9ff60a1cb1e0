#include "tools/pack/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;
// Loops peak a little lower than the effects, so that an effect over the music stays soft.
constexpr double kLoopPeak = 0.45;  // about -7 dBFS
constexpr double kEffectPeak = 0.6; // about -4.4 dBFS

// A small generator of our own: the same numbers on every platform, unlike the standard distributions.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// In [0, 1).
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double low, double high) { return low + (high - low) * Uniform(); }
    /// In [-1, 1).
    double Signed() { return 2.0 * Uniform() - 1.0; }

private:
    std::uint64_t m_State;
};

// One-pole low-pass at `hertz`.
class LowPass {
public:
    explicit LowPass(double hertz) { SetCutoff(hertz); }
    void SetCutoff(double hertz) { m_Alpha = 1.0 - std::exp(-kTau * hertz / kRate); }
    double operator()(double x) { return m_Y += m_Alpha * (x - m_Y); }

private:
    double m_Alpha = 0;
    double m_Y = 0;
};

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A bell-like tone added into `out` from `start` seconds: a soft attack, an exponential decay and a few quiet
// partials; it ends at zero.
void AddChime(std::vector<double>& out, double start, double hertz, double gain, double decay, double length) {
    const auto first = std::size_t(start * kRate);
    const auto count = std::size_t(length * kRate);
    constexpr double kAttack = 0.008;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / kAttack);
        const double tail = std::min(1.0, (length - t) / 0.05); // the last 50 ms lead to silence
        const double envelope = attack * attack * std::exp(-t / decay) * std::max(0.0, tail);
        const double tone = std::sin(kTau * hertz * t) + 0.25 * std::sin(kTau * 2.0 * hertz * t) * std::exp(-t / 0.15) +
                            0.08 * std::sin(kTau * 3.0 * hertz * t) * std::exp(-t / 0.08);
        out[first + i] += gain * envelope * tone;
    }
}

// Scales the samples to `peak` and rounds them to 16 bits.
std::vector<std::int16_t> Finish(const std::vector<double>& signal, double peak) {
    double most = 0;
    for (double x : signal)
        most = std::max(most, std::abs(x));
    const double scale = most > 0 ? peak / most : 0;
    std::vector<std::int16_t> samples(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        samples[i] = std::int16_t(std::lround(std::clamp(signal[i] * scale, -1.0, 1.0) * 32767.0));
    return samples;
}

// `loopFrames` samples that repeat without a seam, from a signal at least `loopFrames + fade` long: the head is
// cross-faded (at equal power, for uncorrelated sound) with what follows the end, so the last sample leads into the
// first just as it led into the sample after it.
std::vector<double> MakeLoop(const std::vector<double>& signal, std::size_t loopFrames, std::size_t fade) {
    std::vector<double> loop(signal.begin(), signal.begin() + std::ptrdiff_t(loopFrames));
    for (std::size_t i = 0; i < fade; ++i) {
        const double w = (double(i) + 0.5) / double(fade) * std::numbers::pi / 2.0;
        loop[i] = signal[i] * std::sin(w) + signal[loopFrames + i] * std::cos(w);
    }
    return loop;
}

std::vector<double> Rain(double seconds, std::size_t fade) {
    Noise noise(0x5241494E);
    const auto frames = std::size_t(seconds * kRate) + fade;
    std::vector<double> out(frames);
    // The bed: noise through two gentle low-passes, with a slow swell of its own.
    LowPass soft(2200), warm(2600), rumble(180);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double white = noise.Signed();
        const double hiss = warm(soft(white));
        const double low = rumble(noise.Signed()) * 3.0;
        const double swell = 0.85 + 0.15 * std::sin(kTau * t / 5.3) * std::sin(kTau * t / 3.1);
        out[i] = (0.55 * hiss + 0.45 * low) * swell;
    }
    // Droplets: short, soft plinks on a pentatonic scale, so the rain sounds tuned rather than harsh.
    static constexpr int kScale[] = {72, 74, 76, 79, 81, 84, 86, 88};
    double at = 0.05;
    while (at < double(frames) / kRate - 0.4) {
        const double hertz = Note(kScale[noise.Next() % std::size(kScale)]);
        AddChime(out, at, hertz, noise.Range(0.04, 0.11), noise.Range(0.04, 0.09), 0.35);
        at += noise.Range(0.08, 0.45);
    }
    return out;
}

// A bird's call: two to four quick upward sweeps.
void AddChirp(std::vector<double>& out, double start, Noise& noise) {
    const int notes = 2 + int(noise.Next() % 3);
    const double base = noise.Range(2300, 3200);
    const double rise = noise.Range(500, 1200);
    double at = start;
    for (int n = 0; n < notes; ++n) {
        const double length = noise.Range(0.05, 0.09);
        const auto first = std::size_t(at * kRate);
        const auto count = std::size_t(length * kRate);
        double phase = 0;
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double u = double(i) / double(count);
            const double hertz = base + rise * u * (1.0 - 0.4 * u);
            phase += kTau * hertz / kRate;
            const double envelope = std::sin(std::numbers::pi * u);
            out[first + i] += 0.12 * envelope * envelope * std::sin(phase);
        }
        at += length + noise.Range(0.03, 0.07);
    }
}

std::vector<double> Forest(double seconds, std::size_t fade) {
    Noise noise(0x464F5245);
    const auto frames = std::size_t(seconds * kRate) + fade;
    std::vector<double> out(frames);
    // Wind: low-passed noise whose brightness and level drift slowly.
    LowPass wind(400), body(300);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double gust = 0.5 + 0.5 * std::sin(kTau * t / 7.0 + 1.3 * std::sin(kTau * t / 11.0));
        if (i % 64 == 0) wind.SetCutoff(260 + 520 * gust);
        out[i] = body(wind(noise.Signed())) * 5.0 * (0.55 + 0.45 * gust);
    }
    double at = noise.Range(0.6, 1.2);
    while (at < double(frames) / kRate - 0.6) {
        AddChirp(out, at, noise);
        at += noise.Range(1.4, 3.2);
    }
    return out;
}

std::vector<double> CompleteNumber() {
    std::vector<double> out(std::size_t(0.9 * kRate));
    AddChime(out, 0.0, Note(76), 0.8, 0.22, 0.55);  // E5
    AddChime(out, 0.11, Note(83), 0.7, 0.28, 0.75); // B5
    return out;
}

std::vector<double> CompletePic() {
    std::vector<double> out(std::size_t(1.6 * kRate));
    static constexpr int kArpeggio[] = {72, 76, 79, 84, 88}; // C5 E5 G5 C6 E6
    for (std::size_t n = 0; n < std::size(kArpeggio); ++n)
        AddChime(out, 0.1 * double(n), Note(kArpeggio[n]), 0.55, 0.35, 1.5 - 0.1 * double(n));
    // A shimmer above the last notes: high, quiet partials that flutter and fade.
    Noise noise(0x53484D52);
    for (int k = 0; k < 6; ++k) {
        const double hertz = Note(96 + (k % 3) * 4) * (1.0 + 0.003 * noise.Signed());
        const double start = 0.35 + 0.07 * k;
        const auto first = std::size_t(start * kRate);
        for (std::size_t i = first; i < out.size(); ++i) {
            const double t = double(i - first) / kRate;
            const double left = double(out.size() - i) / kRate;
            const double envelope = std::min(1.0, t / 0.06) * std::exp(-t / 0.35) * std::min(1.0, left / 0.1);
            const double flutter = 0.6 + 0.4 * std::sin(kTau * 9.0 * t + k);
            out[i] += 0.06 * envelope * flutter * std::sin(kTau * hertz * t);
        }
    }
    return out;
}

std::vector<double> ClickButton() {
    // A rounded pop: a falling sine with a two-millisecond attack, gone in under 60 ms.
    std::vector<double> out(std::size_t(0.07 * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double hertz = 520 + 700 * std::exp(-t / 0.012);
        phase += kTau * hertz / kRate;
        const double attack = std::min(1.0, t / 0.002);
        const double tail = std::max(0.0, std::min(1.0, (0.07 - t) / 0.02));
        out[i] = attack * std::exp(-t / 0.014) * tail * (std::sin(phase) + 0.15 * std::sin(2.0 * phase));
    }
    return out;
}

void PutLE(engine::Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace

const std::vector<std::string>& BuiltinSoundNames() {
    static const std::vector<std::string> names = {"AMB_Prismvale_Rain", "AMB_Prismvale_Forest",
                                                   "UI_Prismvale_CompleteNumber", "UI_Prismvale_CompletePic",
                                                   "UI_Click_Button"};
    return names;
}

SynthSound SynthesiseSound(std::string_view name) {
    SynthSound sound{.name = std::string(name), .rate = kRate};
    constexpr std::size_t kFade = kRate; // one second of cross-fade at the seam
    if (name == "AMB_Prismvale_Rain") {
        sound.loop = true;
        sound.samples = Finish(MakeLoop(Rain(10.0, kFade), 10 * kRate, kFade), kLoopPeak);
    } else if (name == "AMB_Prismvale_Forest") {
        sound.loop = true;
        sound.samples = Finish(MakeLoop(Forest(12.0, kFade), 12 * kRate, kFade), kLoopPeak);
    } else if (name == "UI_Prismvale_CompleteNumber") {
        sound.samples = Finish(CompleteNumber(), kEffectPeak);
    } else if (name == "UI_Prismvale_CompletePic") {
        sound.samples = Finish(CompletePic(), kEffectPeak);
    } else if (name == "UI_Click_Button") {
        sound.samples = Finish(ClickButton(), kEffectPeak);
    } else {
        sound.name.clear();
    }
    return sound;
}

engine::Bytes EncodeWav(const SynthSound& sound) {
    const auto dataBytes = std::uint32_t(sound.samples.size() * 2);
    engine::Bytes out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF"))
        out.push_back(std::uint8_t(c));
    PutLE(out, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt "))
        out.push_back(std::uint8_t(c));
    PutLE(out, 16, 4);                            // format chunk size
    PutLE(out, 1, 2);                             // PCM
    PutLE(out, 1, 2);                             // mono
    PutLE(out, std::uint32_t(sound.rate), 4);     // frames per second
    PutLE(out, std::uint32_t(sound.rate * 2), 4); // bytes per second
    PutLE(out, 2, 2);                             // bytes per frame
    PutLE(out, 16, 2);                            // bits per sample
    for (char c : std::string_view("data"))
        out.push_back(std::uint8_t(c));
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : sound.samples)
        PutLE(out, std::uint16_t(s), 2);
    return out;
}

} // namespace tools
