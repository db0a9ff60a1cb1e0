#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include "app/App.h"
#include "bench/BenchPackages.h"
#include "engine/core/Json.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Redraw.h"
#include "tools/drive/Driver.h"

// Each screen of the real game, played through the driver at 540 x 960 on a fresh profile with the game's own server,
// against its floor: after every frame the game presents, the pixels it presented are drawn again over the whole
// screen as one opaque textured quad, so that the frames and their floor share whatever load the machine is under.
// Every frame is timed until its drawing finished, the workers it set going left to run on. Frames that present nothing
// (nothing on the screen changed) are counted and not timed; frames that redraw only the parts that changed are timed
// as they are. The screens follow one another as a player meets them (home, daily, a picture opening, at rest, zoomed,
// filling, finished, its time-lapse, my work, the detail window), so a filtered run still plays the screens before the
// ones it measures. A still screen is measured twice: as played, and then ".../whole" with every frame drawn anew, as
// when something over the whole screen changes. "screen_ms" and "p99_ms" are the median and 99th-percentile presented
// frame, "floor_ms" the median floor, "x_floor" their ratio, "p99_x" and "floor_p99_x" the 99th percentile over the
// median of each, "max_ms" the longest frame (while a picture opens: at most 50 ms), "calls" the most draw calls of a
// frame, and "same" is 1 when the floor gives exactly the screen's pixels. "cpu_ms", "floor_cpu_ms", "cpu_x_floor" and
// "cpu_p99_x" are the same figures in the process's processor time, every thread: the work, which the machine's load
// moves far less. "presented" and "partial" count the frames that presented and, of those, the ones that drew only
// parts. Per frame presented, "mean_calls" gives the draw calls, "layers" the pixels covered by the drawn triangles
// over the screen's own (how many layers deep it is drawn), and "hidden" the draws left out because an opaque rectangle
// drawn later hid them. PRISMVALE_SCREEN_FRAMES=DIR writes each stretch's frames, one line each, to DIR/NAME.tsv;
// PRISMVALE_SCREEN_SHOTS=DIR keeps each stretch's last frame.

namespace pv::bench {
namespace {

/// Frames of a still screen's stretch: enough that its 99th percentile is not its single slowest frame.
constexpr int kFrames = 240;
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

/// A floor frame between each two of the game's: the pixels the game has just presented, copied aside untimed, then
/// drawn back over the whole screen as one opaque textured quad, with the drawing finished. It leaves the screen as
/// the game left it, and it is the frame's own drawing to the engine, so the game does not redraw for it.
class Floor {
public:
    Floor() {
        const engine::RenderTarget& screen = *engine::Screen::Target();
        m_Copy = engine::RenderTarget::Create(screen.Width(), screen.Height(), "floor");
    }

    /// The floor's wall time in ms, and the process's processor time in it.
    std::pair<double, double> Draw() {
        const engine::RenderTarget& screen = *engine::Screen::Target();
        engine::RenderChanges::BeginFrameDrawing();
        engine::Graphics::Blit(*screen.ColorTexture(), *m_Copy);
        engine::Graphics::Finish();
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        engine::Graphics::Blit(*m_Copy->ColorTexture(), screen);
        engine::Graphics::Finish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpuMs = ProcessCpuMs() - cpuStart;
        engine::RenderChanges::EndFrameDrawing();
        return {ms, cpuMs};
    }

    /// Whether a floor frame gives exactly the pixels on the screen.
    bool Same() {
        const engine::Bytes before = engine::Screen::Target()->ReadPixels();
        Draw();
        return engine::Screen::Target()->ReadPixels() == before;
    }

private:
    std::unique_ptr<engine::RenderTarget> m_Copy;
};

/// The game, started once and shared by the screens in their order.
struct Game {
    std::filesystem::path folder;
    std::unique_ptr<App> app;
    std::unique_ptr<tools::Driver> driver;
    std::unique_ptr<Floor> floor;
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
        if (!engine::Screen::Target()) {
            error = "no screen to draw into";
            return;
        }
        driver = std::make_unique<tools::Driver>(app->Host());
        floor = std::make_unique<Floor>();
    }
    ~Game() {
        floor.reset();
        if (driver && !driver->Finished()) driver->Execute("quit");
        driver.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// Runs commands; false with `error` at the first that fails.
    bool Run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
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
    /// Left alone while measured: measured as played and redrawn whole.
    bool still = true;
};

std::vector<std::string> Rest(Game&) {
    return {"step " + std::to_string(kFrames)};
}

const Screen kScreens[] = {
    {"home",
     [](Game&) -> std::vector<std::string> { return {"wait GameMainWindow 60", "gone SplashCtrl 30", "step 240"}; },
     Rest},
    {"home_flung", [](Game&) -> std::vector<std::string> { return {}; }, [](Game&) { return Fling(8); }, false},
    {"daily", [](Game&) -> std::vector<std::string> { return {"tap navigateItem_Daily", "step 120"}; }, Rest},
    // From the tap on the picture until its paint view shows, loading screen and all.
    {"paint_open", [](Game&) -> std::vector<std::string> { return {"tap navigateItem_Gallery", "step 30"}; },
     [](Game&) -> std::vector<std::string> {
         return {std::string("open ") + kPicture, "wait Panel_PaintView 30", "gone Panel_Loading 30"};
     },
     false},
    {"paint", [](Game&) -> std::vector<std::string> { return {"step 120"}; }, Rest},
    {"paint_zoomed", [](Game&) { return PinchIn(); }, Rest},
    {"paint_filling", [](Game&) -> std::vector<std::string> { return {}; },
     [](Game& game) {
         std::vector<std::string> commands;
         const std::vector<int> rooms = game.Rooms();
         for (std::size_t i = 0; i < std::min<std::size_t>(rooms.size(), 12); ++i)
             commands.insert(commands.end(), {"paint " + std::to_string(rooms[i]), "step 6"});
         return commands;
     },
     false},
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

/// One stretch of the game's frames with a floor frame after each that presented. Frames that presented nothing
/// are counted and their time left out: they drew nothing, and the game would have slept through them.
struct Stretch {
    struct Frame {
        bool presented = false, partial = false;
        double ms = 0, mainCpuMs = 0, cpuMs = 0, floorMs = 0, floorCpuMs = 0;
        int calls = 0;
        double layers = 0;
        std::size_t uploadedBytes = 0;
    };
    std::vector<Frame> frames;

    std::vector<double> Of(double Frame::* figure) const {
        std::vector<double> values;
        for (const Frame& frame : frames)
            if (frame.presented) values.push_back(frame.*figure);
        return values;
    }
    int Count(bool Frame::* flag) const {
        return static_cast<int>(std::ranges::count_if(frames, [&](const Frame& frame) { return frame.*flag; }));
    }
};

/// Runs the screen's measure with a floor after each frame it presents; `whole` draws every frame anew.
bool Measure(Game& game, const std::vector<std::string>& commands, bool whole, Stretch& stretch) {
    const engine::RenderTarget& target = *engine::Screen::Target();
    const double screenPixels = static_cast<double>(target.Width()) * target.Height();
    game.driver->ObserveFrames([&](const tools::Driver::FrameRecord& record) {
        Stretch::Frame frame{.presented = record.presented,
                             .partial = record.partial,
                             .ms = record.ms,
                             .mainCpuMs = record.cpuMs,
                             .cpuMs = record.processCpuMs,
                             .calls = engine::RenderStats::drawCalls,
                             .layers = engine::RenderStats::coveredPixels / screenPixels,
                             .uploadedBytes = engine::RenderStats::uploadedBytes};
        if (record.presented) std::tie(frame.floorMs, frame.floorCpuMs) = game.floor->Draw();
        stretch.frames.push_back(frame);
        if (whole) engine::Redraw::Mark();
    });
    if (whole) engine::Redraw::Mark();
    const bool ran = game.Run(commands);
    game.driver->ObserveFrames({});
    return ran;
}

/// Each frame of the stretch, one line a frame, tab-separated, for finding what the slow ones do.
void WriteFrames(const Stretch& stretch, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << "frame\tpresented\tpartial\tms\tmain_cpu_ms\tcpu_ms\tfloor_ms\tfloor_cpu_ms\tcalls\tlayers\tuploaded_kb\n";
    for (std::size_t i = 0; i < stretch.frames.size(); ++i) {
        const Stretch::Frame& frame = stretch.frames[i];
        out << i << '\t' << frame.presented << '\t' << frame.partial << '\t' << frame.ms << '\t' << frame.mainCpuMs
            << '\t' << frame.cpuMs << '\t' << frame.floorMs << '\t' << frame.floorCpuMs << '\t' << frame.calls << '\t'
            << frame.layers << '\t' << frame.uploadedBytes / 1024 << '\n';
    }
}

void ScreenFrame(benchmark::State& state, std::size_t index, bool whole) {
    auto& game = TheGame();
    if (!game) game = std::make_unique<Game>();
    if (!game->driver) return state.SkipWithError(("the game does not start: " + game->error).c_str());
    // The screens before this one, unmeasured, when a filter left them out.
    for (; game->played < index; ++game->played)
        if (!game->Run(kScreens[game->played].prepare(*game)) || !game->Run(kScreens[game->played].measure(*game)))
            return state.SkipWithError(game->error.c_str());
    const Screen& screen = kScreens[index];
    for ([[maybe_unused]] auto _ : state) {
        // A still screen is prepared once and measured twice, as played and then redrawn whole.
        if ((!whole || game->played == index) && !game->Run(screen.prepare(*game)))
            return state.SkipWithError(game->error.c_str());
        game->driver->Execute("stats");
        Stretch stretch;
        if (!Measure(*game, screen.measure(*game), whole, stretch)) return state.SkipWithError(game->error.c_str());
        const auto stats = engine::ParseJson(game->driver->Execute("stats"));
        const std::vector<double> frameMs = stretch.Of(&Stretch::Frame::ms);
        const std::vector<double> floorMs = stretch.Of(&Stretch::Frame::floorMs);
        const double median = Percentile(frameMs, 0.5), p99 = Percentile(frameMs, 0.99);
        const double floorMedian = Percentile(floorMs, 0.5), floorP99 = Percentile(floorMs, 0.99);
        const std::vector<double> frameCpuMs = stretch.Of(&Stretch::Frame::cpuMs);
        const double cpu = Percentile(frameCpuMs, 0.5), cpuP99 = Percentile(frameCpuMs, 0.99);
        const double floorCpu = Percentile(stretch.Of(&Stretch::Frame::floorCpuMs), 0.5);
        const int presented = stretch.Count(&Stretch::Frame::presented);
        state.counters["frames"] = static_cast<double>(stretch.frames.size());
        state.counters["presented"] = presented;
        state.counters["partial"] = stretch.Count(&Stretch::Frame::partial);
        state.counters["screen_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["p99_x"] = median > 0 ? p99 / median : 0;
        state.counters["max_ms"] = Percentile(frameMs, 1);
        state.counters["floor_ms"] = floorMedian;
        state.counters["floor_p99_x"] = floorMedian > 0 ? floorP99 / floorMedian : 0;
        state.counters["x_floor"] = floorMedian > 0 ? median / floorMedian : 0;
        // The process's processor time, every thread, in a presented frame against a floor's, and its 99th
        // percentile over its median: the work done, whatever the waits for a core on a loaded machine, which are
        // what moves the wall times most (a rasteriser thread that waits for a core holds the frame a whole slice).
        state.counters["cpu_ms"] = cpu;
        state.counters["floor_cpu_ms"] = floorCpu;
        state.counters["cpu_x_floor"] = floorCpu > 0 ? cpu / floorCpu : 0;
        state.counters["cpu_p99_x"] = cpu > 0 ? cpuP99 / cpu : 0;
        // Per frame presented: calls, the screen's depth in layers of covered pixels, and draws left out as hidden.
        const double perPresented = std::max(presented, 1);
        state.counters["calls"] = stats ? stats->value("drawCalls", 0) : 0;
        state.counters["mean_calls"] = (stats ? stats->value("allDrawCalls", 0.0) : 0) / perPresented;
        double layers = 0;
        for (const double frame : stretch.Of(&Stretch::Frame::layers))
            layers += frame;
        state.counters["layers"] = layers / perPresented;
        state.counters["hidden"] = (stats ? stats->value("hiddenDraws", 0.0) : 0) / perPresented;
        state.counters["same"] = game->floor->Same() ? 1 : 0;
        const std::string name = std::string(screen.name) + (whole ? "_whole" : "");
        if (const char* shots = std::getenv("PRISMVALE_SCREEN_SHOTS"))
            game->Run({"shot " + std::string(shots) + "/" + name + ".png"});
        if (const char* frames = std::getenv("PRISMVALE_SCREEN_FRAMES"))
            WriteFrames(stretch, std::filesystem::path(frames) / (name + ".tsv"));
    }
    game->played = index + 1;
}

/// One layer over the whole screen through each of the UI's materials, against the floor's copy drawn right after it
/// (the same quad through the blit): "ms" and "floor_ms" the medians of 60 draws each, "x_floor" and "cpu_x_floor"
/// the wall and processor time ratios, what one layer of that kind costs against a plain opaque one. "..._white"
/// draws with the white texture, which the drawer draws with the colour alone (with PRISMVALE_DRAW_EVERYTHING=1 the
/// texture is sampled).
struct LayerCase {
    const char* name;
    const char* shader;
    /// -1: the white texture, 0: an RGBA texture.
    int texture;
    glm::vec4 extra;
    glm::u8vec4 color;
};

const LayerCase kLayerCases[] = {
    {"opaque", "UI/Opaque", 0, glm::vec4(0), {255, 255, 255, 255}},
    {"opaque_white", "UI/Opaque", -1, glm::vec4(0), {200, 180, 250, 255}},
    {"default", "UI/Default", 0, glm::vec4(0), {255, 255, 255, 255}},
    {"default_white", "UI/Default", -1, glm::vec4(0), {200, 180, 250, 200}},
    {"shape", "UI/Shape", 0, glm::vec4(-1.0e4f, -1.0e4f, 0, 0), {255, 255, 255, 255}},
    {"shape_white", "UI/Shape", -1, glm::vec4(-10.0f, -10.0f, 20, 18), {40, 30, 80, 46}},
};

void ShaderLayer(benchmark::State& state, std::size_t index) {
    auto& game = TheGame();
    if (!game) game = std::make_unique<Game>();
    if (!game->driver) return state.SkipWithError(("the game does not start: " + game->error).c_str());
    const LayerCase& layer = kLayerCases[index];
    const engine::RenderTarget& screen = *engine::Screen::Target();
    const int width = screen.Width(), height = screen.Height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    auto texture = engine::Texture::Create(width, height, engine::TextureFormat::RGBA8, "layer");
    texture->SetPixels(pixels);
    auto material = engine::Material::Create(layer.shader);
    const float uv = layer.texture < 0 ? -2.0f : 0.0f;
    const auto corner = [&](float x, float y) {
        return engine::Vertex{.position = {x, y, 0},
                              .color = layer.color,
                              .uv = {uv < 0 ? uv : (x + 1) / 2, uv < 0 ? uv : (y + 1) / 2},
                              .extra = layer.extra};
    };
    const engine::Vertex corners[4] = {corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)};
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    auto copy = engine::RenderTarget::Create(width, height, "layer floor");
    engine::Graphics::Blit(*texture, *copy);
    std::vector<double> ms, cpu, floorMs, floorCpu;
    const auto time = [](auto draw, std::vector<double>& wall, std::vector<double>& work) {
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        draw();
        engine::Graphics::Finish();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        work.push_back(ProcessCpuMs() - cpuStart);
    };
    for ([[maybe_unused]] auto _ : state) {
        engine::RenderChanges::BeginFrameDrawing();
        for (int i = 0; i < 60; ++i) {
            time(
                [&] {
                    engine::Drawer::Immediate(
                        screen, glm::mat4(1),
                        {.material = material.get(),
                         .texture = layer.texture < 0 ? nullptr : engine::TextureRef(texture.get())},
                        corners, indices);
                },
                ms, cpu);
            time([&] { engine::Graphics::Blit(*copy->ColorTexture(), screen); }, floorMs, floorCpu);
        }
        engine::RenderChanges::EndFrameDrawing();
    }
    const double median = Percentile(ms, 0.5), floorMedian = Percentile(floorMs, 0.5);
    const double work = Percentile(cpu, 0.5), floorWork = Percentile(floorCpu, 0.5);
    state.counters["ms"] = median;
    state.counters["floor_ms"] = floorMedian;
    state.counters["x_floor"] = floorMedian > 0 ? median / floorMedian : 0;
    state.counters["cpu_x_floor"] = floorWork > 0 ? work / floorWork : 0;
}

const bool s_Registered = [] {
    for (std::size_t i = 0; i < std::size(kScreens); ++i)
        for (const bool whole : {false, true}) {
            if (whole && !kScreens[i].still) continue;
            const std::string name = std::string("Screen/") + kScreens[i].name + (whole ? "/whole" : "");
            benchmark::RegisterBenchmark(name.c_str(), ScreenFrame, i, whole)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    for (std::size_t i = 0; i < std::size(kLayerCases); ++i)
        benchmark::RegisterBenchmark((std::string("ShaderLayer/") + kLayerCases[i].name).c_str(), ShaderLayer, i)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

void EndGame() {
    TheGame().reset();
}

} // namespace pv::bench
