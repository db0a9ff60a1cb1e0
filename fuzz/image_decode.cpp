// Decodes arbitrary bytes as an image: any input must give an image or an error, never a crash or an overlong
// allocation.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/media/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetConsole(false);
    auto image = engine::DecodeImage({data, size}, "fuzz");
    if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
    return 0;
}
