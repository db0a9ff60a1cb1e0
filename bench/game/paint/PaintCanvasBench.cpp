#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/host/GlContext.h"
#include "engine/media/Image.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Template.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/package/ImageDataParser.h"

// From the bytes of a picture package to a canvas the player can paint: parsing, decoding, room finding, the paint
// textures filled and uploaded. Frames are stepped back to back, so nothing waits for a display. The counter
// "x_line_decode" is the time as a multiple of decoding the package's line image with libspng in the same run;
// "frame_ms" is the longest main-thread frame on the way (each ends by waiting for the GL, so that uploads count in
// it).

namespace pv {
namespace {

using bench::ReadPackage;
using bench::SourceDir;

/// A hidden GL context and the paint scene, made once for the whole run.
struct PaintBenchScene {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    PaintController* controller = nullptr;

    static PaintBenchScene& Get() {
        static PaintBenchScene scene;
        return scene;
    }

private:
    PaintBenchScene() {
        engine::Log::SetConsole(false);
        std::string error;
        bench::EndGame();
        context = engine::GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
        if (!context) return;
        renderer = std::make_unique<engine::Renderer>(engine::Renderer::Settings{{SourceDir() + "/assets/shaders"}});
        std::error_code failure;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", failure);
        engine::Templates::SetSource(engine::Templates::FolderSource(
            (program.parent_path().parent_path() / "share/prismvale/assets/templates").lexically_normal()));
        if (engine::Templates::Instantiate("Paint/Paint")) controller = PaintController::InstanceNotAutoCreate();
    }
};

void PackageToPaintableCanvas(benchmark::State& state, const std::string& package) {
    const engine::Bytes bytes = ReadPackage(package);
    auto& scene = PaintBenchScene::Get();
    if (bytes.empty()) return state.SkipWithError("no such package");
    if (!scene.controller) return state.SkipWithError("no paint scene");
    PaintController& controller = *scene.controller;
    using Clock = std::chrono::steady_clock;
    double canvasSeconds = 0;
    double decodeSeconds = 0;
    double longestFrame = 0;
    const auto parsed = ImageDataParser::ToImageData(bytes);
    if (!parsed) return state.SkipWithError("the package does not parse");
    for ([[maybe_unused]] auto _ : state) {
        const auto decodeStart = Clock::now();
        benchmark::DoNotOptimize(engine::DecodeImage(parsed->imageBytes, package));
        decodeSeconds += std::chrono::duration<double>(Clock::now() - decodeStart).count();

        const auto start = Clock::now();
        controller.SetConfig(ImageDataParser::ToImageData(bytes), package);
        controller.StartPaint();
        longestFrame = std::max(longestFrame, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Ready comes once the paint textures are filled and up.
        while (controller.CurrentState() != PaintController::State::Ready) {
            if (controller.CurrentState() == PaintController::State::None)
                return state.SkipWithError("the package cannot be processed");
            const auto frame = Clock::now();
            engine::FrameLoop::Step(1.0f / 60);
            engine::Graphics::Finish();
            longestFrame =
                std::max(longestFrame, std::chrono::duration<double, std::milli>(Clock::now() - frame).count());
            std::this_thread::yield();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        canvasSeconds += seconds;
        state.SetIterationTime(seconds);
        controller.ResetPaint(true);
        engine::FrameLoop::Step(1.0f / 60);
    }
    state.counters["x_line_decode"] = decodeSeconds > 0 ? canvasSeconds / decodeSeconds : 0;
    state.counters["frame_ms"] = longestFrame;
}

const bench::AddPackageBenchmarks registered([](const std::string& package) {
    benchmark::RegisterBenchmark(("PackageToPaintableCanvas/" + package).c_str(),
                                 [package](benchmark::State& state) { PackageToPaintableCanvas(state, package); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
});

} // namespace
} // namespace pv
