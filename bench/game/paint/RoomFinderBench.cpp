/*
 * Times TextureRoomFinder on the line image of each package handed to the registrar. The setup
 * decodes that image once and turns it into a grid of line flags; each iteration then decodes the
 * image again as a yardstick and runs the finder on a copy of the grid. Only the finder's share is
 * reported as iteration time, while both sums feed the ratio counter.
 */
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"
#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureRoomFinder.h"

// Finding a picture's rooms should take well under the time of decoding its line image. The counter "x_line_decode"
// is the finding time as a multiple of decoding the package's line image with libspng in the same run; the argument
// is the number of finder threads.

namespace pv {
namespace {

void FindRooms(benchmark::State& state, const std::string& package) {
    const auto data = ImageDataParser::ToImageData(bench::ReadPackage(package));
    if (!data) return state.SkipWithError("no such package");
    const auto& maybeRooms = data->metaData.roomDatas;
    if (!maybeRooms) return state.SkipWithError("no such package");
    const auto& roomDatas = *maybeRooms;
    const auto image = engine::DecodeImage(data->imageBytes, package);
    if (!image) return state.SkipWithError("the line image does not decode");
    const int length = image->width * image->height;
    // The alpha byte decides what is line: a lineFactorDiff of 55 gives a threshold of 200, so
    // pixels with alpha 200 to 255 are flagged.
    const int threshold = 255 - data->metaData.lineFactorDiff;
    GridFlag lines(length);
    for (int i = 0; i < length; ++i)
        if (image->pixels[static_cast<std::size_t>(i) * 4 + 3] >= threshold) lines.flags[i] = GridFlag::kLineFlag;
    TextureRoomFinder finder(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double findSeconds = 0, decodeSeconds = 0;
    std::size_t rooms = 0;
    std::vector<std::shared_ptr<Room>> result;
    for ([[maybe_unused]] auto _ : state) {
        const auto decodeStart = Clock::now();
        benchmark::DoNotOptimize(engine::DecodeImage(data->imageBytes, package));
        decodeSeconds += std::chrono::duration<double>(Clock::now() - decodeStart).count();

        // Each run gets its own copy of the flags, made before the clock starts so that copying is
        // not counted.
        GridFlag flags = lines;
        result.clear();
        const auto start = Clock::now();
        finder.StartRun(roomDatas, nullptr, flags, image->width, image->height, true);
        finder.WaitForAllFinish();
        finder.GetResult(result);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        findSeconds += seconds;
        state.SetIterationTime(seconds);
        // Clearing comes after the time is taken and stays out of the measurement.
        finder.ClearAll();
        rooms = result.size();
    }
    state.counters["rooms"] = static_cast<double>(rooms);
    // Finding for 3 seconds against 12 seconds of decoding gives 0.25. The check avoids dividing
    // by zero when no iteration ran.
    state.counters["x_line_decode"] = decodeSeconds > 0 ? findSeconds / decodeSeconds : 0;
}

const bench::AddPackageBenchmarks registered([](const std::string& package) {
    benchmark::RegisterBenchmark(("FindRooms/" + package).c_str(),
                                 [package](benchmark::State& state) { FindRooms(state, package); })
        ->Arg(2)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
});

} // namespace
} // namespace pv
