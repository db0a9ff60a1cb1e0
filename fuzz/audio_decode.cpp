// Decodes arbitrary bytes as a sound: any input must give a clip or an error, never a crash.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetConsole(false);
    auto clip = engine::DecodeAudio({data, size}, "fuzz");
    if (clip && clip->Samples().size() % static_cast<std::size_t>(clip->Channels()) != 0) __builtin_trap();
    return 0;
}
