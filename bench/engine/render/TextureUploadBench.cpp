#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"
#include "engine/core/Log.h"
#include "engine/host/GlContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureUpload.h"

// A picture's two textures that never change (an 8-bit line image and an RGBA colour image, both with mip chains)
// made on the main thread, at 2,048 and 4,096 pixels a side: "Whole" is one frame that builds the chains and sends
// everything, "Sliced" builds the chains beforehand (the paint worker's part, not timed) and sends them a slice of
// rows a frame. Every frame ends by waiting for the GL, so that the driver's copy is counted in it. "frame_ms" is the
// longest frame, "frames" how many the upload took; compare the two rows of one size.

namespace engine {
namespace {

struct HiddenContext {
    std::unique_ptr<GlContext> context;
    static HiddenContext& Get() {
        static HiddenContext made;
        return made;
    }

private:
    HiddenContext() {
        Log::SetConsole(false);
        pv::bench::EndGame();
        std::string error;
        context = GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
    }
};

struct Picture {
    std::vector<std::uint8_t> line, colour;
    std::vector<std::vector<std::uint8_t>> lineMips, colourMips;
};

Picture MakePicture(int side) {
    Picture picture;
    const auto pixels = static_cast<std::size_t>(side) * side;
    picture.line.resize(pixels);
    picture.colour.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::size_t x = i % side, y = i / side;
        picture.line[i] = (x % 97 < 3 || y % 89 < 3) ? 255 : 0;
        for (std::size_t c = 0; c < 4; ++c)
            picture.colour[i * 4 + c] = static_cast<std::uint8_t>((x / 64 * 40 + y / 48 * 30 + c * 70) & 0xFF);
    }
    picture.lineMips = Texture::BuildMips(TextureFormat::Alpha8, picture.line, side, side);
    picture.colourMips = Texture::BuildMips(TextureFormat::RGBA8, picture.colour, side, side);
    return picture;
}

const TextureOptions kOptions{.mipmaps = true, .filter = FilterMode::Trilinear, .keepPixels = false};

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PictureTexturesUpload(benchmark::State& state) {
    if (!HiddenContext::Get().context) return state.SkipWithError("no GL context");
    const int side = static_cast<int>(state.range(0));
    const bool sliced = state.range(1) != 0;
    const Picture picture = MakePicture(side);
    double longest = 0;
    int frames = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frames = 0;
        if (!sliced) {
            const auto frame = std::chrono::steady_clock::now();
            auto line = Texture::Create(side, side, TextureFormat::Alpha8, kOptions, "line");
            auto colour = Texture::Create(side, side, TextureFormat::RGBA8, kOptions, "colour");
            line->SetPixels(picture.line);
            colour->SetPixels(picture.colour);
            Graphics::Finish();
            longest = std::max(longest, Milliseconds(frame));
            frames = 1;
        } else {
            auto frame = std::chrono::steady_clock::now();
            auto line = Texture::Create(side, side, TextureFormat::Alpha8, kOptions, "line");
            auto colour = Texture::Create(side, side, TextureFormat::RGBA8, kOptions, "colour");
            const auto levels = [](const std::vector<std::uint8_t>& top,
                                   const std::vector<std::vector<std::uint8_t>>& mips) {
                std::vector<std::span<const std::uint8_t>> all{top};
                for (const auto& level : mips)
                    all.emplace_back(level);
                return all;
            };
            std::vector<TextureUpload> uploads;
            uploads.emplace_back(*line, levels(picture.line, picture.lineMips));
            uploads.emplace_back(*colour, levels(picture.colour, picture.colourMips));
            for (bool done = false; !done;) {
                done = StepUploads(uploads, UploadBytesPerFrame());
                Graphics::Finish();
                longest = std::max(longest, Milliseconds(frame));
                ++frames;
                frame = std::chrono::steady_clock::now();
            }
        }
        state.SetIterationTime(Milliseconds(start) / 1000);
    }
    state.counters["frame_ms"] = longest;
    state.counters["frames"] = frames;
}

BENCHMARK(PictureTexturesUpload)
    ->ArgNames({"side", "sliced"})
    ->Args({2048, 0})
    ->Args({2048, 1})
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace engine
