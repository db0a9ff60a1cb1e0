/*
 * Loads a test picture into a live scene and measures or photographs it with three kinds of
 * benchmark that share the PaintView fixture. Open creates the GL context first, then runs the
 * picture through parsing, room finding and the processor's texture fill, and finally builds the
 * camera, the picture quad and the number labels. BenchHost stands between the number controller
 * and the scene, answering its questions about size and position. Frame then ticks fills,
 * processor and scene in a fixed order and waits for the GL. Each benchmark function opens its own
 * view, and the destructor takes it down before the next one starts.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchPackages.h"
#include "engine/core/Files.h"
#include "engine/core/Singletons.h"
#include "engine/host/GlContext.h"
#include "engine/media/Image.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasDrawing.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintProcessor.h"
#include "game/paint/canvas/PaintRuntimeData.h"
#include "game/paint/effects/NumberHintEffect.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/TextureProcessTask.h"
#include "game/paint/processing/TextureRoomFinder.h"
#include "game/paint/view/NumberController.h"

// One frame of the paint view, drawn and finished: the picture, every room number and three running fills. mosaic has
// 5,103 numbers, daisy few; both should draw in a handful of calls, and the numbers should cost mosaic little more than
// daisy. Set PRISMVALE_PAINT_VIEW_SHOTS to a folder to keep a PNG of each view.

namespace pv {
namespace {

// The GL context, the render target, Screen and the camera all take this one size. Its aspect of
// 540 / 960 = 0.5625 also decides how far the picture is scaled to fit.
constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;

/// The picture quad, drawn with the picture material as the paint controller sets it up, moved with the canvas.
class BenchLayer : public engine::Component, public engine::MeshSource {
public:
    engine::Handle<engine::Transform> canvas;
    glm::vec2 size{10, 10};
    void BuildMesh(engine::Mesh& mesh) const override {
        // The vertices are moved by the canvas matrix here, so the quad's own object needs no
        // place under the canvas. Without a canvas the picture stays unscaled at the origin.
        const glm::mat4 model = canvas ? canvas->localToWorldMatrix() : glm::mat4(1);
        const std::size_t first = mesh.vertices.size();
        const auto corner = [](float x, float y, float u, float v) {
            return engine::Vertex{.position = {x, y, 0}, .uv = {u, v}};
        };
        mesh.AddQuad(corner(-size.x / 2, -size.y / 2, 0, 0), corner(-size.x / 2, size.y / 2, 0, 1),
                     corner(size.x / 2, size.y / 2, 1, 1), corner(size.x / 2, -size.y / 2, 1, 0));
        // The mesh may already hold vertices from elsewhere, so only those added from `first` on
        // are transformed.
        for (std::size_t i = first; i < mesh.vertices.size(); ++i)
            mesh.vertices[i].position = glm::vec3(model * glm::vec4(mesh.vertices[i].position, 1));
    }
};

// Plays the paint scene for the number controller with fixed answers: painting is always ready and
// no room can be focused. `canvas` is borrowed and must be set before a position is asked for;
// `data` must be set too, since the grid mapping divides by its width and height. Only the size
// queries accept null data, and then report a square picture.
class BenchHost : public IPaintViewHost {
public:
    engine::Object* canvas = nullptr;
    std::shared_ptr<const PaintTextureData> data;
    bool IsPaintReady() const override { return true; }
    bool IsPaintReadyOrFinished() const override { return true; }
    PaintSizeType CurrentPaintSizeType() const override {
        return data && data->isWallpaper ? PaintSizeType::_1_2 : PaintSizeType::_1_1;
    }
    // Has to agree with the size type above: 7 by 14 is the 1:2 wallpaper, 10 by 10 the square.
    // The picture quad and the grid mapping both use this size, which keeps numbers on their
    // rooms.
    glm::vec2 RendererSize() const override { return data && data->isWallpaper ? glm::vec2(7, 14) : glm::vec2(10, 10); }
    bool IsUseAPScene() const override { return false; }
    engine::Transform& PaintTransform() const override { return canvas->transform(); }
    glm::vec3 ScreenPosToWorldPos(glm::vec2) const override { return {}; }
    // Maps the middle of a grid cell to the canvas, whose origin is the picture's centre. The half
    // cell does the centring: in a square picture 100 cells wide, gx 0 gives -5 + 10 * 0.5 / 100 =
    // -4.95 and gx 99 gives 4.95, before the canvas transform is applied.
    glm::vec3 GridPosToWorldPos(int gx, int gy) const override {
        const glm::vec2 size = RendererSize();
        return canvas->transform().TransformPoint(
            {-size.x / 2 + size.x * (static_cast<float>(gx) + 0.5f) / static_cast<float>(data->width),
             -size.y / 2 + size.y * (static_cast<float>(gy) + 0.5f) / static_cast<float>(data->height), 0});
    }
    bool CanFocusRoom() const override { return false; }
    // The refusal is reported through the callback at once, before the return, so a caller that
    // waits for onFinish is still answered.
    bool FocusRoom(const Room&, std::function<void(bool)> onFinish) override {
        onFinish(false);
        return false;
    }
    std::shared_ptr<IPaintRuntimeData> RuntimeData() const override { return nullptr; }
    std::shared_ptr<const PaintTextureData> TextureData() const override { return data; }
};

// Everything one opened picture needs. Scene components keep the address of `host` and a raw
// pointer to the `picture` material, so a view must stay where it was built for as long as its
// scene runs.
struct PaintView {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderTarget> screen;
    TextureRoomFinder finder{2};
    std::shared_ptr<PaintTextureData> data;
    PaintProcessor processor;
    BenchHost host;
    engine::Object* canvas = nullptr;
    PaintRoomAnimation* anim = nullptr;
    int numbers = 0;
    std::size_t nextFill = 0;
    std::unique_ptr<engine::Material> picture;
    NumberController* controller = nullptr;
    float fit = 1;

    // The body runs before any member is destroyed, so host and material still exist while the
    // singletons shut down. Screen lets go of the render target before that is deleted, and the
    // context goes after the renderer. It also runs when Open failed halfway or was never called,
    // so each step has to accept things that were never created.
    ~PaintView() {
        processor.Destroy();
        engine::Singletons::Shutdown();
        GridCoreData::ClearCurrent();
        engine::Screen::Set(nullptr, {0, 0});
        screen.reset();
        renderer.reset();
        context.reset();
    }

    // Returns false with `error` filled at the first step that fails, leaving what was already
    // built to the destructor. The order matters: textures and shaders need the context and
    // renderer, and the scene needs the processed picture data.
    bool Open(const std::string& name, std::string& error) {
        bench::EndGame();
        context = engine::GlContext::Create({.width = kScreenWidth, .height = kScreenHeight, .hidden = true}, error);
        if (!context) return false;
        const std::string source = bench::SourceDir();
        renderer = std::make_unique<engine::Renderer>(engine::Renderer::Settings{{source + "/assets/shaders"}});
        screen = engine::RenderTarget::Create(kScreenWidth, kScreenHeight, "screen");
        engine::Screen::Set(screen.get(), {kScreenWidth, kScreenHeight});
        engine::Camera::SetScreenSize({kScreenWidth, kScreenHeight});
        engine::ui::CanvasDrawing::Install();

        std::ifstream file(source + "/tests/data/pictures/" + name + ".npic", std::ios::binary);
        const engine::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const auto package = ImageDataParser::ToImageData(bytes);
        // The comma operator sets the message and then yields false, as in the other early returns
        // below.
        if (!package) return error = "no picture " + name, false;
        GridCoreData::ClearCurrent();
        // Its end hands the task itself on, so it is shared.
        auto task = std::make_shared<TextureProcessTask>(package, name, RoomGroupSortType::RoomDesc, false, true);
        task->SetRoomFinder(&finder);
        // Decode is only tried once the task has made its grid data current.
        if (!task->TryMakeGridDataCurrent() || !task->Decode()) return error = "cannot decode " + name, false;
        task->Run();
        task->OnFinish(0);
        // The result is taken before Dispose; the shared pointer then keeps it for the life of the
        // view.
        data = task->GetResult();
        task->Dispose();
        if (!data) return error = "cannot process " + name, false;

        bool filled = false;
        processor.Create(data, [&filled] { filled = true; });
        // The fill advances with the frames, so they are stepped until the callback sets the flag.
        // The cap turns a fill that never completes into an error instead of an endless loop.
        for (int frame = 0; frame < 100000 && !filled; ++frame)
            engine::FrameLoop::Step(1.0f / 60);
        if (!filled) return error = "the paint textures were not filled", false;

        engine::Object* cameraObject = engine::Object::Create("Main Camera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 8;
        camera->backgroundColor = {0.98f, 0.97f, 0.95f, 1};
        cameraObject->transform().SetPosition({0, 0, -10});

        canvas = engine::Object::Create("Canvas");
        // With an orthographic half height of 8 and an aspect of 0.5625 the view is 9 units wide.
        // A 10-unit picture would fill it at scale 0.9, and the last factor leaves a margin: 0.9 *
        // 0.935185 is about 0.842.
        fit = camera->orthographicSize * camera->aspect() * 2 / 10 * 0.935185f;
        canvas->transform().SetLocalScale({fit, fit, 1});
        host.canvas = canvas;
        // Must be set before RendererSize is used for the quad below, or a wallpaper would be
        // given the square size.
        host.data = data;
        anim = engine::Object::Create("PaintController")->AddComponent<PaintRoomAnimation>();
        anim->Init();
        anim->InitRenderBuffer(data->width, data->height);
        anim->ResetData();

        picture = engine::Material::Create("Paint/Picture", "picture");
        if (!picture) return error = "no picture shader", false;
        picture->EnableKeyword("PAINT_TWEEN");
        // The two line colour keywords are opposites, so exactly one of them is on.
        picture->SetKeyword("_LINECOLORMODE_NONE", !data->useOriginalLineTexColors);
        picture->SetKeyword("_LINECOLORMODE_ORIGINAL", data->useOriginalLineTexColors);
        picture->SetKeyword("PIC_LINE_PREMULTIPLIED", data->isLineTexPremultiplied);
        picture->SetTexture("_SpecialMaskTex", engine::TextureRef(processor.GetSpecialMaskTexture()));
        picture->SetTexture("_ColorTex", engine::TextureRef(processor.GetPaintTexture()));
        picture->SetTexture("_LineTex", engine::TextureRef(data->lineTexture.get()));
        // The mask is asked for only after InitRenderBuffer has been given the picture's size.
        picture->SetTexture("_TweenMask", engine::TextureRef(anim->GetTweenMaskTexture()));
        picture->SetFloat("_UseLineCutout", data->useLineCutout ? 1.0f : 0.0f);
        picture->SetFloat("_LineCutoutThreshold", data->lineCutoutThreshold);
        picture->SetFloat("_HighlightBlinkFactor", 1);
        auto* quad = engine::Object::Create("Picture")->AddComponent<BenchLayer>();
        quad->canvas = engine::Handle<engine::Transform>(&canvas->transform());
        quad->size = host.RendererSize();
        quad->material = picture.get();

        auto* numberObject = engine::Object::Create("Numbers");
        controller = numberObject->AddComponent<NumberController>();
        controller->host = &host;
        std::vector<AreaGroupData> groups;
        for (const auto& group : data->roomGroups) {
            AreaGroupData areas{group->groupID, {}};
            for (const auto& room : group->rooms) {
                // centerGrid is a row-by-row cell index: in a picture 100 cells wide, 250 is
                // column 250 % 100 = 50 of row 250 / 100 = 2.
                areas.areas.push_back(
                    {.roomID = room->roomID,
                     .gridCount = room->GridCount(),
                     .numPos = host.GridPosToWorldPos(room->centerGrid % data->width, room->centerGrid / data->width),
                     .numSize = static_cast<float>(room->centerGridRadius)});
            }
            groups.push_back(std::move(areas));
        }
        controller->RefreshData(groups, *data);
        numbers = static_cast<int>(controller->Items().size());
        engine::Material::SetGlobalVector("_PaintScaleParams", {0.7f, 20, fit, 0});
        return true;
    }

    /// Keeps three fills running, as a player tapping quickly does.
    void Frame(bool keepFilling = true) {
        // Rooms are taken in turn and start over after the last, with nextFill carried from frame
        // to frame; with three rooms the order is 0, 1, 2, 0. Each fill started brings CanPlay
        // nearer to false, which ends the loop. The check for rooms also keeps the remainder from
        // dividing by zero.
        while (keepFilling && anim->CanPlay() && !data->rooms.empty()) {
            const auto& room = data->rooms[nextFill++ % data->rooms.size()];
            anim->PlayPaintRoom(processor, room, room->bounds.centerX(), room->bounds.centerY());
        }
        anim->PreTick(processor);
        processor.Tick();
        anim->Tick(1.0f / 60);
        engine::FrameLoop::Step(1.0f / 60);
        // GL calls may return before the drawing is done, so waiting here puts the GPU's work into
        // the frame that caused it.
        engine::Graphics::Finish();
    }

    // The canvas scale and the third component of _PaintScaleParams carry the same value and must
    // change together.
    void Zoom(float scale) {
        canvas->transform().SetLocalScale({scale, scale, 1});
        engine::Material::SetGlobalVector("_PaintScaleParams", {0.7f, 20, scale, 0});
    }

    // Does nothing unless the folder variable is set, so benchmarks can call it unconditionally.
    // The copy relies on the target's pixels taking exactly as many bytes as an image of the same
    // size.
    void Shot(const std::string& name) const {
        const char* folder = std::getenv("PRISMVALE_PAINT_VIEW_SHOTS");
        if (!folder) return;
        engine::Image image(screen->Width(), screen->Height());
        const engine::Bytes pixels = screen->ReadPixels();
        std::copy(pixels.begin(), pixels.end(), image.pixels.begin());
        engine::WriteFileAtomic(std::string(folder) + "/" + name + ".png", engine::EncodePng(image));
    }
};

/// With PRISMVALE_PAINT_VIEW_SHOTS: a fill of the largest room on its way from its lower-left corner, the hint mark
/// on a small label at a deep zoom, and a highlighted colour group, whose numbers show at the widest view.
void PaintViewShots(benchmark::State& state, const std::string& name) {
    PaintView view;
    std::string error;
    if (!std::getenv("PRISMVALE_PAINT_VIEW_SHOTS")) return state.SkipWithError("shots only");
    if (!view.Open(name, error)) return state.SkipWithError(error.c_str());
    for ([[maybe_unused]] auto _ : state) {
        // The comparison is strict, so the first of several equally large rooms is kept.
        std::shared_ptr<Room> largest;
        for (const auto& room : view.data->rooms)
            if (!largest || room->GridCount() > largest->GridCount()) largest = room;
        view.anim->PlayPaintRoom(view.processor, largest, largest->bounds.left + 2, largest->bounds.down + 2);
        // Six frames of 1/60 s stop the fill 0.1 s in. Passing false keeps other fills from
        // starting, so the shot shows this one alone.
        for (int i = 0; i < 6; ++i)
            view.Frame(false);
        view.Shot(name + "-fill");
        view.Zoom(5);
        view.Frame(false);
        view.Shot(name + "-fill-zoom");

        auto* effect = engine::Object::Create("Hint")->AddComponent<NumberHintEffect>();
        effect->transform().SetParent(&view.canvas->transform(), false);
        view.controller->m_HintEffect = engine::Handle<NumberHintEffect>(effect);
        const NumberItem* label = view.controller->Items()[view.controller->Items().size() / 3].get();
        view.Zoom(12);
        // The zoom has to come first, because it changes where the label lies. With the canvas at
        // the origin, a label at local (2, 1) lands at (24, 12) at scale 12; moving the canvas by
        // (-24, -12) brings it to the middle of the camera's view. The depth is left alone.
        glm::vec3 at = view.canvas->transform().TransformPoint(label->localPosition);
        view.canvas->transform().SetPosition(view.canvas->transform().position() - glm::vec3(at.x, at.y, 0));
        view.controller->PlayHintEffect(label->roomID);
        for (int i = 0; i < 12; ++i)
            view.Frame(false);
        view.Shot(name + "-hint");

        const int group = view.data->roomGroups[view.data->roomGroups.size() / 2]->groupID;
        // The processor and the picture material get the same grey, and the event tells listeners
        // which group was chosen. All of it comes before the frame that is photographed.
        view.processor.ShowHighlightRoomGroup(group, {0.7f, 0.7f, 0.7f, 1});
        view.picture->EnableKeyword("PAINT_MARK");
        view.picture->SetColor("_HighlightTintColor", {0.7f, 0.7f, 0.7f, 1});
        using Change = GameEventArgs::Paint_HighlightRoomGroupChanged;
        GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                        Change{group, Change::ChangeType::Show});
        // Undoes the shift and the deep zoom of the hint shot, so the whole picture is in view
        // again.
        view.canvas->transform().SetPosition({0, 0, 0});
        view.Zoom(view.fit);
        view.Frame(false);
        view.Shot(name + "-highlight");
    }
}

// A zoom of 0 keeps the scale Open chose. The library may call this function several times while
// it settles on an iteration count, and each call opens the picture afresh outside the timed loop.
void PaintViewFrame(benchmark::State& state, const std::string& name, float zoom) {
    PaintView view;
    std::string error;
    if (!view.Open(name, error)) return state.SkipWithError(error.c_str());
    if (zoom > 0) view.Zoom(zoom);
    // Gets the fills going before timing starts, so the measured frames show the view in its
    // running state.
    for (int i = 0; i < 10; ++i)
        view.Frame();
    int calls = 0;
    for ([[maybe_unused]] auto _ : state) {
        view.Frame();
        calls = std::max(calls, engine::ui::CanvasDrawing::LastCameraCalls());
    }
    view.Shot(name + (zoom > 0 ? "-zoom" : ""));
    state.counters["drawCalls"] = calls;
    state.counters["numbers"] = view.numbers;
}

/// The picture shader alone over the whole screen, against a plain textured quad of the same size drawn right after
/// it: "ms" the picture's median draw, "plain_ms" the plain quad's, "x_plain" their ratio (the per-pixel cost of the
/// shader). `mode` 0 at rest, 1 with a colour group chosen (the mark's variant, over its unpainted rooms), 2 with the
/// fills' variant on.
void PaintPictureShader(benchmark::State& state, const std::string& name, int mode) {
    PaintView view;
    std::string error;
    if (!view.Open(name, error)) return state.SkipWithError(error.c_str());
    // Open leaves PAINT_TWEEN on, so both keywords are set explicitly here; in mode 0 both are
    // off.
    view.picture->SetKeyword("PAINT_TWEEN", mode == 2);
    view.picture->SetKeyword("PAINT_MARK", mode == 1);
    if (mode == 1) {
        view.processor.ShowHighlightRoomGroup(view.data->roomGroups.front()->groupID, {0.7f, 0.7f, 0.7f, 1});
        view.picture->SetColor("_HighlightTintColor", {0.7f, 0.7f, 0.7f, 1});
        // The timed draws below never tick the processor, so one frame is run for it to act on the
        // highlight.
        view.Frame(false);
    }
    // With the identity matrix these corners are clip space positions, so the quad covers the
    // whole target whatever its size.
    const engine::Vertex corners[4] = {{.position = {-1, -1, 0}, .uv = {0, 0}},
                                       {.position = {-1, 1, 0}, .uv = {0, 1}},
                                       {.position = {1, 1, 0}, .uv = {1, 1}},
                                       {.position = {1, -1, 0}, .uv = {1, 0}}};
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Each of the 40 samples includes the wait for the GL, since the draw call alone may return
    // early. nth_element sorts only as far as needed to put the right value at index 20, the upper
    // of the two middle ones; a few slow draws hardly move it.
    const auto time = [&](const engine::DrawState& draw) {
        std::vector<double> ms;
        for (int i = 0; i < 40; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine::Drawer::Immediate(*view.screen, glm::mat4(1), draw, corners, indices);
            engine::Graphics::Finish();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
        return ms[ms.size() / 2];
    };
    double picture = 0, plain = 0;
    // Each iteration overwrites both values, so the counters report the last one. The library's
    // own time covers all 80 draws of an iteration.
    for ([[maybe_unused]] auto _ : state) {
        picture = time({.material = view.picture.get()});
        plain = time({.texture = engine::TextureRef(view.processor.GetPaintTexture())});
    }
    state.counters["ms"] = picture;
    state.counters["plain_ms"] = plain;
    state.counters["x_plain"] = plain > 0 ? picture / plain : 0;
}

// The fixed count spares the library's search for one; each iteration already takes its own
// median.
BENCHMARK_CAPTURE(PaintPictureShader, mosaic_rest, std::string("mosaic"), 0)->Iterations(3);
BENCHMARK_CAPTURE(PaintPictureShader, mosaic_chosen, std::string("mosaic"), 1)->Iterations(3);
BENCHMARK_CAPTURE(PaintPictureShader, mosaic_filling, std::string("mosaic"), 2)->Iterations(3);
BENCHMARK_CAPTURE(PaintPictureShader, daisy_rest, std::string("daisy"), 0)->Iterations(3);
// One pass is enough, as each would write the same file names and add another hint object to the
// scene.
BENCHMARK_CAPTURE(PaintViewShots, daisy, std::string("daisy"))->Iterations(1);
BENCHMARK_CAPTURE(PaintViewShots, mosaic, std::string("mosaic"))->Iterations(1);
BENCHMARK_CAPTURE(PaintViewFrame, daisy, std::string("daisy"), 0.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintViewFrame, mosaic, std::string("mosaic"), 0.0f)->Unit(benchmark::kMillisecond);
// At scale 6 a 10-unit picture is 60 units wide against a view of 9, so about 15% of its width is
// on screen.
BENCHMARK_CAPTURE(PaintViewFrame, daisy_zoomed, std::string("daisy"), 6.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintViewFrame, mosaic_zoomed, std::string("mosaic"), 6.0f)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pv
