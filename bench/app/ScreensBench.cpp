#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include "app/App.h"
#include "bench/BenchPackages.h"
#include "engine/core/Json.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Redraw.h"
#include "tools/drive/Driver.h"

// Each screen of the real game, played through the driver at 540 x 960 on a fresh profile with the game's own server,
// against its floor: the same final pixels drawn as one textured quad, timed in the same run right after it. Every
// frame is timed with its drawing finished. The screens follow one another as a player meets them (home, daily, a
// picture opening, at rest, zoomed, filling, finished, its time-lapse, my work, the detail window), so a filtered run
// still plays the screens before the ones it measures. A screen at rest is timed drawing each frame anew, as it
// would while anything on it moves; left to itself it presents nothing. "screen_ms" and "p99_ms" are the median and
// 99th-percentile frame, "floor_ms" the median floor, "x_floor" their ratio, "p99_x" the 99th percentile over the
// median, "calls" the most draw calls of a frame, "max_ms" the longest frame (while a picture opens: at most 50 ms),
// and "same" is 1 when the floor's pixels are the screen's. Per frame presented, "mean_calls" gives the draw calls,
// "layers" the pixels covered by the drawn triangles over the screen's own (how many layers deep it is drawn), and
// "hidden" the draws left out because an opaque rectangle drawn later hid them.

namespace pv::bench {
namespace {

constexpr int kFrames = 120;
constexpr const char* kPicture = "fox_meadow";

/// Processor time of the whole process, every thread: the rasteriser's own threads too.
double ProcessCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const auto rank = static_cast<std::size_t>(std::ceil(static_cast<double>(values.size()) * fraction));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

/// The game, started once and shared by the screens in their order.
struct Game {
    std::filesystem::path folder;
    std::unique_ptr<App> app;
    std::unique_ptr<tools::Driver> driver;
    std::size_t played = 0;
    std::string error;

    Game() {
        folder = std::filesystem::temp_directory_path() / ("pv-bench-screens-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        const std::string data = (folder / "data").string();
        const char* argv[] = {"prismvale-bench", "--data-dir", data.c_str(), "--seed", "1"};
        AppSettings settings;
        if (const FlagsOutcome flags = ParseFlags(5, argv, FlagSet::Driver, settings); flags.exitCode) {
            error = flags.message;
            return;
        }
        settings.albumDir = data + "/album";
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app = std::make_unique<App>(std::move(settings), App::Options{.hidden = true});
        if (!app->Start(error)) {
            app.reset();
            return;
        }
        app->Boot();
        driver = std::make_unique<tools::Driver>(app->Host());
    }
    ~Game() {
        if (driver && !driver->Finished()) driver->Execute("quit");
        driver.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// Runs commands; false with `error` at the first that fails. "draw N" steps N frames that each draw, whether
    /// or not anything changed: a screen at rest would otherwise present nothing, and its drawing is what is timed.
    bool Run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            if (command.starts_with("draw ")) {
                for (int i = std::stoi(command.substr(5)); i > 0; --i) {
                    engine::Redraw::Mark();
                    if (!Run({"step 1"})) return false;
                }
                continue;
            }
            const auto answer = engine::ParseJson(driver->Execute(command));
            if (!answer || !answer->value("ok", false)) {
                error = command + ": " + (answer ? answer->value("error", std::string("?")) : std::string("?"));
                return false;
            }
        }
        return true;
    }

    /// Every room of the open picture, in the driver's order.
    std::vector<int> Rooms() {
        std::vector<int> rooms;
        if (const auto answer = engine::ParseJson(driver->Execute("rooms")); answer && answer->contains("rooms"))
            for (const auto& room : (*answer)["rooms"])
                rooms.push_back(room.value("id", 0));
        return rooms;
    }
};

std::unique_ptr<Game>& TheGame() {
    static std::unique_ptr<Game> game;
    return game;
}

std::vector<std::string> Fling(int times) {
    std::vector<std::string> commands;
    for (int i = 0; i < times; ++i) {
        const bool down = i < times / 2;
        const int from = down ? 800 : 300, by = down ? -120 : 120;
        commands.insert(commands.end(), {"down 0 270 " + std::to_string(from), "step 1"});
        for (int move = 1; move <= 4; ++move)
            commands.insert(commands.end(), {"move 0 270 " + std::to_string(from + by * move), "step 1"});
        commands.insert(commands.end(), {"up 0", "step 25"});
    }
    return commands;
}

std::vector<std::string> PinchIn() {
    return {"down 0 220 460", "down 1 320 540", "step 1",         "move 0 200 440", "move 1 340 560",
            "step 1",         "move 0 170 410", "move 1 370 590", "step 1",         "move 0 130 370",
            "move 1 410 630", "step 1",         "up 0",           "up 1",           "step 60"};
}

/// One screen: what brings the game there from the screen before, and what is measured on it.
struct Screen {
    const char* name;
    std::vector<std::string> (*prepare)(Game& game);
    std::vector<std::string> (*measure)(Game& game);
};

std::vector<std::string> Rest(Game&) {
    return {"draw " + std::to_string(kFrames)};
}

const Screen kScreens[] = {
    {"home",
     [](Game&) -> std::vector<std::string> { return {"wait GameMainWindow 60", "gone SplashCtrl 30", "step 240"}; },
     Rest},
    {"home_flung", [](Game&) -> std::vector<std::string> { return {}; }, [](Game&) { return Fling(8); }},
    {"daily", [](Game&) -> std::vector<std::string> { return {"tap navigateItem_Daily", "step 120"}; }, Rest},
    // From the tap on the picture until its paint view shows, loading screen and all.
    {"paint_open", [](Game&) -> std::vector<std::string> { return {"tap navigateItem_Gallery", "step 30"}; },
     [](Game&) -> std::vector<std::string> {
         return {std::string("open ") + kPicture, "wait Panel_PaintView 30", "gone Panel_Loading 30"};
     }},
    {"paint", [](Game&) -> std::vector<std::string> { return {"step 120"}; }, Rest},
    {"paint_zoomed", [](Game&) { return PinchIn(); }, Rest},
    {"paint_filling", [](Game&) -> std::vector<std::string> { return {}; },
     [](Game& game) {
         std::vector<std::string> commands;
         const std::vector<int> rooms = game.Rooms();
         for (std::size_t i = 0; i < std::min<std::size_t>(rooms.size(), 12); ++i)
             commands.insert(commands.end(), {"paint " + std::to_string(rooms[i]), "step 6"});
         return commands;
     }},
    {"finish",
     [](Game& game) {
         std::vector<std::string> commands;
         const std::vector<int> rooms = game.Rooms();
         for (std::size_t i = 12; i < rooms.size(); ++i)
             commands.push_back("paint " + std::to_string(rooms[i]));
         commands.insert(commands.end(), {"wait Panel_PaintFinish 60", "step 360"});
         return commands;
     },
     Rest},
    // The finish window's replay button.
    {"timelapse", [](Game&) -> std::vector<std::string> { return {"tap 270 662", "step 10"}; }, Rest},
    {"mywork",
     [](Game&) -> std::vector<std::string> {
         return {"step 600",
                 "tap 270 835",
                 "wait GameMainWindow 30",
                 "gone Panel_PaintView 30",
                 "step 120",
                 "tap navigateItem_Mine",
                 "step 120"};
     },
     Rest},
    {"detail", [](Game&) -> std::vector<std::string> { return {std::string("open ") + kPicture, "step 120"}; }, Rest},
};

struct Figures {
    std::vector<double> frameMs;
    int calls = 0, presented = 0;
    double allCalls = 0, coveredPixels = 0, hiddenDraws = 0;
};

Figures Stats(Game& game) {
    Figures figures;
    const auto answer = engine::ParseJson(game.driver->Execute("stats"));
    if (!answer) return figures;
    for (const auto& ms : (*answer)["frameMs"])
        figures.frameMs.push_back(ms.get<double>());
    figures.calls = answer->value("drawCalls", 0);
    figures.presented = answer->value("presented", 0);
    figures.allCalls = answer->value("allDrawCalls", 0.0);
    figures.coveredPixels = answer->value("coveredPixels", 0.0);
    figures.hiddenDraws = answer->value("hiddenDraws", 0.0);
    return figures;
}

/// The last frame drawn again as one opaque textured quad, `frames` times; each time with its drawing finished.
std::vector<double> Floor(int frames, bool& same, double& cpuMs) {
    const engine::RenderTarget& screen = *engine::Screen::Target();
    const engine::Bytes pixels = screen.ReadPixels();
    auto texture = engine::Texture::Create(screen.Width(), screen.Height(), engine::TextureFormat::RGBA8,
                                           {.keepPixels = false}, "floor");
    texture->SetPixels(pixels);
    engine::Graphics::Finish();
    std::vector<double> ms;
    const double cpuStart = ProcessCpuMs();
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine::Graphics::Blit(*texture, screen);
        engine::Graphics::Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    cpuMs = (ProcessCpuMs() - cpuStart) / frames;
    same = screen.ReadPixels() == pixels;
    return ms;
}

void ScreenFrame(benchmark::State& state, std::size_t index) {
    auto& game = TheGame();
    if (!game) game = std::make_unique<Game>();
    if (!game->driver) return state.SkipWithError(("the game does not start: " + game->error).c_str());
    // The screens before this one, unmeasured, when a filter left them out.
    for (; game->played < index; ++game->played)
        if (!game->Run(kScreens[game->played].prepare(*game)) || !game->Run(kScreens[game->played].measure(*game)))
            return state.SkipWithError(game->error.c_str());
    const Screen& screen = kScreens[index];
    for ([[maybe_unused]] auto _ : state) {
        if (!game->Run(screen.prepare(*game))) return state.SkipWithError(game->error.c_str());
        Stats(*game);
        const double cpuStart = ProcessCpuMs();
        if (!game->Run(screen.measure(*game))) return state.SkipWithError(game->error.c_str());
        const double cpuMs = ProcessCpuMs() - cpuStart;
        const Figures figures = Stats(*game);
        bool same = false;
        double floorCpuMs = 0;
        const std::vector<double> floor = Floor(kFrames, same, floorCpuMs);
        const double median = Percentile(figures.frameMs, 0.5), p99 = Percentile(figures.frameMs, 0.99);
        const double floorMedian = Percentile(floor, 0.5);
        state.counters["frames"] = static_cast<double>(figures.frameMs.size());
        state.counters["screen_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["p99_x"] = median > 0 ? p99 / median : 0;
        state.counters["floor_ms"] = floorMedian;
        state.counters["x_floor"] = floorMedian > 0 ? median / floorMedian : 0;
        state.counters["max_ms"] = Percentile(figures.frameMs, 1);
        state.counters["calls"] = figures.calls;
        // Per frame presented: calls, the screen's depth in layers of covered pixels, and draws left out as hidden.
        const double presented = std::max(figures.presented, 1);
        const engine::RenderTarget& target = *engine::Screen::Target();
        state.counters["mean_calls"] = figures.allCalls / presented;
        // Processor time a frame, every thread, against the floor's: it moves less with the machine's load.
        const double frameCpuMs = cpuMs / std::max<double>(static_cast<double>(figures.frameMs.size()), 1);
        state.counters["cpu_ms"] = frameCpuMs;
        state.counters["cpu_x_floor"] = floorCpuMs > 0 ? frameCpuMs / floorCpuMs : 0;
        state.counters["layers"] = figures.coveredPixels / presented / (target.Width() * target.Height());
        state.counters["hidden"] = figures.hiddenDraws / presented;
        state.counters["same"] = same ? 1 : 0;
        if (const char* shots = std::getenv("PRISMVALE_SCREEN_SHOTS"))
            game->Run({"shot " + std::string(shots) + "/" + screen.name + ".png"});
    }
    game->played = index + 1;
}

const bool s_Registered = [] {
    for (std::size_t i = 0; i < std::size(kScreens); ++i)
        benchmark::RegisterBenchmark((std::string("Screen/") + kScreens[i].name).c_str(), ScreenFrame, i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

void EndGame() {
    TheGame().reset();
}

} // namespace pv::bench
