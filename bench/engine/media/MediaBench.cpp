#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/media/VideoEncoder.h"
#include "engine/media/VideoPlayer.h"

// Saving a painted picture encodes a PNG on the main thread; a time-lapse encodes 768 x 768 frames on a worker; the
// house video decodes one frame per shown frame on the main thread.

namespace engine {
namespace {

// A picture-like image: flat regions with soft edges, which compress as painted pictures do.
Image Picture(int width, int height, int shift = 0) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = image.Pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(((x + shift) / 64) * 40);
            pixel[1] = static_cast<std::uint8_t>((y / 48) * 30);
            pixel[2] = static_cast<std::uint8_t>((x ^ y) & 0x80 ? 220 : 40);
            pixel[3] = 255;
        }
    return image;
}

void EncodePicturePng(benchmark::State& state) {
    const Image image = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(EncodePng(image));
}

void DecodePicturePng(benchmark::State& state) {
    const Bytes png = EncodePng(Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(DecodeImage(png, "bench.png"));
}

void DecodePictureJpeg(benchmark::State& state) {
    const Bytes jpeg = EncodeJpeg(Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(DecodeImage(jpeg, "bench.jpg"));
}

std::string Temporary(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Per frame: the time-lapse's 768 x 768 frames, 30 a batch.
void EncodeTimeLapseFrames(benchmark::State& state) {
    Log::SetConsole(false);
    constexpr int kBatch = 30;
    std::vector<Image> frames;
    frames.reserve(kBatch);
    for (int i = 0; i < kBatch; ++i)
        frames.push_back(Picture(768, 768, i * 8));
    const std::string output = Temporary("pv-bench-timelapse.mp4");
    for ([[maybe_unused]] auto _ : state) {
        VideoEncoder encoder({output, 768, 768, 30});
        for (const Image& frame : frames)
            encoder.AddFrame(frame);
        encoder.Finish();
        encoder.Wait();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    std::filesystem::remove(output);
    Log::SetConsole(true);
}

// Per frame: decoding and converting a 720 x 1280 video as the house video window does.
void PlayPortraitVideo(benchmark::State& state) {
    Log::SetConsole(false);
    constexpr int kFrames = 60;
    const std::string output = Temporary("pv-bench-portrait.mp4");
    {
        VideoEncoder encoder({output, 720, 1280, 30});
        for (int i = 0; i < kFrames; ++i)
            encoder.AddFrame(Picture(720, 1280, i * 8));
        encoder.Finish();
        encoder.Wait();
    }
    VideoPlayer player;
    if (!player.Open(output)) return state.SkipWithError("no video");
    for ([[maybe_unused]] auto _ : state) {
        player.ShowFirstFrame();
        player.Play();
        for (int i = 0; i < kFrames; ++i)
            player.Update(1.0f / 30.0f);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    std::filesystem::remove(output);
    Log::SetConsole(true);
}

BENCHMARK(EncodePicturePng)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePicturePng)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePictureJpeg)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeTimeLapseFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayPortraitVideo)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace engine
