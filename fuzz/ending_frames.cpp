// An ending-frame pack from the CDN, unpacked into the two frame folders. Any input writes whole frames of the pack
// or nothing, only inside those folders and never more than the pack holds, and the completeness test reads
// whatever was left.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "game/paintview/playback/EndingFrameHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path root = [] {
        engine::Log::SetConsole(false);
        return fs::temp_directory_path() / ("prismvale-fuzz-frames-" + std::to_string(::getpid()));
    }();
    std::error_code error;
    fs::remove_all(root, error);
    const fs::path normal = root / "normal";
    const fs::path wallpaper = root / "wallpaper";
    fs::create_directories(normal, error);
    fs::create_directories(wallpaper, error);

    pv::EndingFrameHelper::SaveEndingFrameBytes({data, size}, normal.string(), wallpaper.string());
    pv::EndingFrameHelper::CheckCurrentIsNeedLoadEndingFrame(normal.string(), wallpaper.string());

    std::uintmax_t written = 0;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file()) continue;
        const fs::path parent = entry.path().parent_path();
        if (parent != normal && parent != wallpaper) __builtin_trap();
        written += entry.file_size();
        ++files;
    }
    if (written > size || files > 2 * pv::EndingFrameHelper::kMaxPackFrameCount) __builtin_trap();
    return 0;
}
