#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/media/Image.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureRoomFinder.h"

// Finding a picture's rooms should take well under the time of decoding its line image.

namespace pv {
namespace {

std::shared_ptr<ImageData> LoadPicture(const std::string& name) {
    const char* root = std::getenv("PRISMVALE_SOURCE_DIR");
    std::ifstream file(std::string(root ? root : ".") + "/tests/data/pictures/" + name + ".npic", std::ios::binary);
    const engine::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ImageDataParser::ToImageData(bytes);
}

void DecodeLineImage(benchmark::State& state, const std::string& name) {
    const auto data = LoadPicture(name);
    if (!data) return state.SkipWithError("no picture");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::DecodeImage(data->imageBytes, name));
}

void FindRooms(benchmark::State& state, const std::string& name) {
    const auto data = LoadPicture(name);
    if (!data) return state.SkipWithError("no picture");
    const auto image = engine::DecodeImage(data->imageBytes, name);
    const int length = image->width * image->height;
    const int threshold = 255 - data->metaData.lineFactorDiff;
    GridFlag lines(length);
    for (int i = 0; i < length; ++i)
        if (image->pixels[static_cast<std::size_t>(i) * 4 + 3] >= threshold) lines.flags[i] = GridFlag::kLineFlag;
    TextureRoomFinder finder(static_cast<int>(state.range(0)));
    std::size_t rooms = 0;
    std::vector<std::shared_ptr<Room>> result;
    for (auto _ : state) {
        state.PauseTiming();
        GridFlag flags = lines;
        result.clear();
        state.ResumeTiming();
        finder.StartRun(*data->metaData.roomDatas, nullptr, flags, image->width, image->height, true);
        finder.WaitForAllFinish();
        finder.GetResult(result);
        finder.ClearAll();
        rooms = result.size();
    }
    state.counters["rooms"] = static_cast<double>(rooms);
}

BENCHMARK_CAPTURE(DecodeLineImage, rosette, std::string("rosette"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindRooms, rosette, std::string("rosette"))
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DecodeLineImage, mosaic, std::string("mosaic"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindRooms, mosaic, std::string("mosaic"))
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace pv
