#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bytes.h"

namespace tools {

/// One of the game's built-in sounds: mono 16-bit samples at `rate`; `loop` sounds repeat without a seam (the last
/// sample leads into the first as any two neighbours do).
struct SynthSound {
    std::string name;
    int rate = 44100;
    bool loop = false;
    std::vector<std::int16_t> samples;
};

/// The names of the built-in sounds, in a fixed order.
const std::vector<std::string>& BuiltinSoundNames();

/// The same samples for the same name on every run and machine. Empty for an unknown name.
SynthSound SynthesiseSound(std::string_view name);

/// A plain PCM WAV file of the sound.
engine::Bytes EncodeWav(const SynthSound& sound);

} // namespace tools
