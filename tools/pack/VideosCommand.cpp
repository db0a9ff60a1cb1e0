/*
 * Paints two short clips frame by frame in memory and encodes them to MP4, next to a config file
 * copied out of the settings. A frame depends only on its index and the frame count, so frames
 * carry no state from one to the next. The command's callback writes the config first, then has
 * Encode make each clip with one of the two painters.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "engine/media/VideoEncoder.h"
#include "tools/pack/PackCommands.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The patterns rely on these sizes: 20-pixel stitches fill 360 x 640 exactly as 18 columns by 32
// rows, and the 300 x 480 block of tiles leaves margins of 30 and 80 pixels.
constexpr int kWidth = 360, kHeight = 640, kFps = 30;
constexpr int kSeconds = 4;

struct Rgb {
    std::uint8_t r, g, b;
};
// The house colours: paper, night, violet, coral, gold, mint, haze.
constexpr Rgb kPaper{0xFA, 0xF7, 0xF2}, kNight{0x2B, 0x24, 0x60};
// Both painters choose with a literal % 6, so the list and that number must change together.
constexpr Rgb kColours[] = {{0x6C, 0x4F, 0xD8}, {0xFF, 0x6F, 0x7D}, {0xFF, 0xC9, 0x5C},
                            {0x35, 0xB8, 0x9A}, {0xD9, 0x62, 0x8C}, {0xFB, 0xA5, 0x6F}};

// Clips the rectangle to the image, so it may lie partly or wholly outside; an empty one paints
// nothing. Pixels are overwritten as opaque, not blended.
void Fill(engine::Image& image, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
}

// A grid of tiles that drop in one by one, in the promoted puzzle's manner.
engine::Image TilesFrame(int frame, int frames) {
    engine::Image image(kWidth, kHeight);
    Fill(image, 0, 0, kWidth, kHeight, kNight);
    constexpr int kCell = 60, kColumns = 5, kRows = 8, kGap = 6;
    // Spreads the 40 tiles over all but the last half second: of 120 frames, frame 3 shows 3 * 40
    // / 105 = 1 tile and frame 105 all of them, and the last 15 hold the full picture. The max
    // keeps the divisor positive for very short clips.
    const int shown = frame * kColumns * kRows / std::max(1, frames - kFps / 2);
    const int left = (kWidth - kColumns * kCell) / 2, bottom = (kHeight - kRows * kCell) / 2;
    // The count runs past the grid during the hold (45 at frame 119), hence the min.
    for (int i = 0; i < std::min(shown, kColumns * kRows); ++i) {
        const int column = i % kColumns, row = i / kColumns;
        Fill(image, left + column * kCell + kGap / 2, bottom + row * kCell + kGap / 2, kCell - kGap, kCell - kGap,
             kColours[(column * 3 + row * 5) % 6]);
    }
    return image;
}

// Rows of cross stitches that grow across a paper cloth.
engine::Image StitchFrame(int frame, int frames) {
    engine::Image image(kWidth, kHeight);
    Fill(image, 0, 0, kWidth, kHeight, kPaper);
    constexpr int kStep = 20;
    const int rows = kHeight / kStep, stitches = rows * (kWidth / kStep);
    const int shown = frame * stitches / std::max(1, frames - kFps / 2);
    for (int i = 0; i < std::min(shown, stitches); ++i) {
        const int column = i % (kWidth / kStep), row = i / (kWidth / kStep);
        // Colours form rings three cells wide around cell (9, 16). The corner cell (0, 0) is 18
        // cells away, and 18 / 3 = 6 wraps back to the first colour.
        const Rgb colour = kColours[(static_cast<int>(std::hypot(column - 9, row - 16)) / 3) % 6];
        // Overlapping 2 x 2 dots draw the two diagonals of a cross; the range of d keeps both
        // strokes inside their own 20-pixel cell.
        for (int d = 2; d < kStep - 2; ++d) {
            Fill(image, column * kStep + d, row * kStep + d, 2, 2, colour);
            Fill(image, column * kStep + d, row * kStep + kStep - d, 2, 2, colour);
        }
    }
    return image;
}

bool Encode(const fs::path& output, bool tiles) {
    std::error_code failure;
    fs::create_directories(output.parent_path(), failure);
    engine::VideoEncoder encoder({.outputPath = output.string(), .width = kWidth, .height = kHeight, .fps = kFps});
    const int frames = kFps * kSeconds;
    encoder.SetExpectedFrameCount(frames);
    for (int frame = 0; frame < frames; ++frame)
        encoder.AddFrame(tiles ? TilesFrame(frame, frames) : StitchFrame(frame, frames));
    // The state is read only after the encoder has been finished, waited for and polled; keep this
    // order.
    encoder.Finish();
    encoder.Wait();
    encoder.Poll();
    if (encoder.GetState() != engine::VideoEncoder::State::Succeeded) {
        std::fprintf(stderr, "prismvale-pack: cannot encode %s: %s\n", output.c_str(), encoder.Error().c_str());
        return false;
    }
    return true;
}

} // namespace

// The two short house videos: one that ships inside the game with the configuration of the house videos, one that
// the server offers for download.
void AddVideosCommand(CLI::App& app) {
    struct Arguments {
        std::string settings, builtin, cdn;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("videos", "Makes the house videos");
    command->add_option("settings", arguments->settings, "the remote settings that configure the videos")->required();
    command->add_option("builtin", arguments->builtin, "the built-in folder of the house videos")->required();
    command->add_option("cdn", arguments->cdn, "the served folder of the house videos")->required();
    command->callback([arguments] {
        const auto settings = engine::ParseJson(engine::ReadText(arguments->settings).value_or(""));
        const auto config =
            settings && settings->is_object() ? settings->find("set_inner_video_ad_resource") : settings->end();
        if (!settings || config == settings->end()) {
            std::fprintf(stderr, "prismvale-pack: %s has no house videos\n", arguments->settings.c_str());
            throw CLI::RuntimeError(1);
        }
        const fs::path builtin(arguments->builtin), cdn(arguments->cdn);
        // The checks short-circuit, so the first failure skips the remaining outputs, while files
        // already written stay in place.
        if (!engine::WriteFileAtomic(builtin / "config.json", engine::AsBytes(config->dump(2)), false) ||
            !Encode(builtin / "tiles_01.mp4", true) || !Encode(cdn / "stitch_01.mp4", false))
            throw CLI::RuntimeError(1);
    });
}

} // namespace tools
