#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "engine/motion/MeshSource.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

namespace {

// What the screen shows where nothing is drawn.
constexpr glm::vec4 kScreenBlack{0, 0, 0, 1};

struct DrawingState {
    Drawer drawer;
    std::vector<CanvasItem> items;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Mesh mesh;
    int overlayCalls = 0, cameraCalls = 0;
    bool overlayRegistered = false;
    // A camera drew into the screen this frame (else the overlays clear it first).
    bool screenDrawn = false;
};

DrawingState& State() {
    static DrawingState state;
    return state;
}

// Text is rasterised at the size it shows; steps of a quarter octave keep a scaling pop-up from rasterising anew
// every frame.
float QuantisedPixelsPerUnit(float value) {
    if (value <= 0) return 1;
    return std::exp2(std::round(std::log2(value) * 4.0f) / 4.0f);
}

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = glm::mix(a.position, b.position, t);
    v.color = glm::u8vec4(glm::round(glm::mix(glm::vec4(a.color), glm::vec4(b.color), t)));
    v.uv = glm::mix(a.uv, b.uv, t);
    v.extra = glm::mix(a.extra, b.extra, t);
    return v;
}

void DropClearTriangles(const std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    const auto clear = [&](std::uint32_t index) { return index < vertices.size() && vertices[index].color.a == 0; };
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (clear(indices[t]) && clear(indices[t + 1]) && clear(indices[t + 2])) continue;
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t), 3,
                    indices.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    indices.resize(kept);
}

// A shape whose every vertex lies deep inside a sharp rectangle (no corner, no soft edge) comes out of the shape
// shader as the texture tinted by the vertex colour: the default shader draws it for less. Untextured and white
// ones at full alpha hide what lies under them.
void MarkPlainShape(DrawState& draw, std::span<const Vertex> vertices) {
    const bool sharp = std::ranges::all_of(vertices, [](const Vertex& v) { return v.extra == kShapeFull; });
    if (!sharp) return;
    const Texture* white = &Renderer::Instance().WhiteTexture();
    const bool untextured = std::ranges::all_of(vertices, [](const Vertex& v) { return v.uv.x < -1.0f; });
    if (untextured && draw.texture && draw.texture.Get() != white) return;
    draw.plain = Renderer::Instance().DefaultMaterial();
    draw.opaque = (untextured || !draw.texture || draw.texture.Get() == white) &&
                  std::ranges::all_of(vertices, [](const Vertex& v) { return v.color.a == 255; });
}

// The triangles whose every corner is one of the vertices [first, end) are left out.
void DropRange(std::uint32_t first, std::uint32_t end, std::vector<std::uint32_t>& indices) {
    const auto within = [&](std::uint32_t index) { return index >= first && index < end; };
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (within(indices[t]) && within(indices[t + 1]) && within(indices[t + 2])) continue;
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t), 3,
                    indices.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    indices.resize(kept);
}

// The core of a shape's body in drawing units (x0, y0, x1, y1), when the body comes out opaque there: drawn by the
// shape shader at full alpha with a texture that has none of its own, and placed without rotation or skew.
std::optional<glm::vec4> OpaqueCore(const Graphic::Part& part, std::span<const Vertex> vertices,
                                    const glm::mat4& model) {
    if (part.core.width <= 0 || part.core.height <= 0 || part.material || part.glyphs ||
        part.bodyFirst >= vertices.size() || part.underFirst > part.bodyFirst)
        return std::nullopt;
    const Texture* texture = part.texture.Get();
    if (texture && texture != &Renderer::Instance().WhiteTexture() && texture->Format() != TextureFormat::RGB24)
        return std::nullopt;
    if (!std::ranges::all_of(vertices.subspan(part.bodyFirst), [](const Vertex& v) { return v.color.a == 255; }))
        return std::nullopt;
    if (model[0][1] != 0 || model[1][0] != 0) return std::nullopt;
    const glm::vec4 a = model * glm::vec4(part.core.min(), 0, 1), b = model * glm::vec4(part.core.max(), 0, 1);
    return glm::vec4(glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b)));
}

bool DrawCanvases(Drawer& drawer, const std::vector<Canvas*>& canvases, float pixelsPerWorldUnit) {
    DrawingState& state = State();
    bool anyText = false;
    for (Canvas* canvas : canvases) {
        Handle<Canvas> alive(canvas);
        canvas->onWillRender.Invoke(*canvas);
        if (!alive) continue;
        state.items.clear();
        WalkCanvas(*canvas, state.items);
        for (const CanvasItem& item : state.items) {
            if (item.graphic && dynamic_cast<Label*>(item.graphic)) anyText = true;
            CanvasDrawing::AddItem(drawer, item, pixelsPerWorldUnit);
        }
    }
    return anyText;
}

// Particles, skeletons and meshes outside canvases that the camera sees, in hierarchy order.
void CollectWorldSources(Transform& at, std::uint32_t cullingMask, std::vector<CanvasItem>& out) {
    Object& object = at.gameObject();
    if (!object.activeInHierarchy() || object.GetComponent<Canvas>()) return;
    if (cullingMask & (1u << object.layer())) {
        for (MeshSource* source : object.GetComponents<MeshSource>()) {
            auto* component = dynamic_cast<Component*>(source);
            if (component && component->enabled()) out.push_back({.source = source, .sort = source->sort});
        }
    }
    for (Transform* child : at.children())
        CollectWorldSources(*child, cullingMask, out);
}

void DrawCamera(Camera& camera) {
    if (!Renderer::Exists()) return;
    RenderTarget* target =
        camera.targetTexture ? dynamic_cast<RenderTarget*>(camera.targetTexture.Get()) : Screen::Target();
    if (!target) return;
    const bool clears =
        camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox;
    if (target == Screen::Target()) {
        // The screen starts each frame black, cleared once: by its first camera, or here for a camera that keeps
        // what is under it.
        if (!std::exchange(State().screenDrawn, true) && !clears) target->Clear(kScreenBlack);
    }
    if (clears) target->Clear(camera.backgroundColor);
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : RootCanvases()) {
        if (canvas->renderMode == RenderMode::ScreenSpaceOverlay || canvas->worldCamera.Get() != &camera) continue;
        if ((camera.cullingMask & (1u << canvas->gameObject().layer())) == 0) continue;
        canvases.push_back(canvas);
    }
    DrawingState& state = State();
    const float pixelsPerWorldUnit =
        static_cast<float>(camera.pixelHeight()) / std::max(2.0f * camera.orthographicSize, 1e-6f);
    state.drawer.Begin(*target, camera.projectionMatrix() * camera.worldToCameraMatrix());
    state.items.clear();
    for (Object* root : SceneRoots())
        CollectWorldSources(root->transform(), camera.cullingMask, state.items);
    for (const CanvasItem& item : state.items)
        CanvasDrawing::AddItem(state.drawer, item, pixelsPerWorldUnit);
    if (DrawCanvases(state.drawer, canvases, pixelsPerWorldUnit)) GlyphAtlas::Instance().Apply();
    state.cameraCalls = state.drawer.End();
}

void DrawOverlays() {
    DrawingState& state = State();
    state.overlayCalls = 0;
    if (!Renderer::Exists() || !Screen::Target()) return;
    const bool screenDrawn = std::exchange(state.screenDrawn, false);
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : RootCanvases()) {
        if (canvas->renderMode == RenderMode::WorldSpace) continue;
        if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->worldCamera) continue;
        canvases.push_back(canvas);
    }
    RenderTarget& target = *Screen::Target();
    if (canvases.empty()) {
        if (!screenDrawn) target.Clear(kScreenBlack);
        return;
    }
    if (!screenDrawn) target.Clear({0, 0, 0, 0});
    state.drawer.Begin(
        target, Graphics::PixelProjection(static_cast<float>(target.Width()), static_cast<float>(target.Height())));
    if (DrawCanvases(state.drawer, canvases, 1.0f)) GlyphAtlas::Instance().Apply();
    state.overlayCalls = state.drawer.End();
}

void LayoutStep() {
    DrawingState& state = State();
    if (!state.overlayRegistered) {
        // Added once the cameras' own step is in place, so that overlays draw after every camera.
        state.overlayRegistered = true;
        FrameLoop::AddPhase(Phase::Cameras, &DrawOverlays);
    }
    if (Screen::Size() != glm::ivec2(0) && Screen::Size() != Camera::ScreenSize())
        Camera::SetScreenSize(Screen::Size());
    DriveRootCanvases();
    LayoutRebuilder::RebuildAll();
}

[[maybe_unused]] const bool s_Installed = (CanvasDrawing::Install(), true);

} // namespace

void CanvasDrawing::Install() {
    static bool s_Phases = false;
    Camera::SetDrawer(&DrawCamera);
    if (!std::exchange(s_Phases, true)) FrameLoop::AddPhase(Phase::Layout, &LayoutStep);
}

int CanvasDrawing::LastOverlayCalls() {
    return State().overlayCalls;
}

int CanvasDrawing::LastCameraCalls() {
    return State().cameraCalls;
}

void CanvasDrawing::AddItem(Drawer& drawer, const CanvasItem& item, float pixelsPerWorldUnit) {
    DrawingState& state = State();
    if (item.source) {
        state.mesh.Clear();
        item.source->BuildMesh(state.mesh);
        if (state.mesh.indices.empty()) return;
        if (item.alpha < 1)
            for (Vertex& vertex : state.mesh.vertices)
                vertex.color.a =
                    static_cast<std::uint8_t>(std::lround(static_cast<float>(vertex.color.a) * item.alpha));
        if (!item.source->material) DropClearTriangles(state.mesh.vertices, state.mesh.indices);
        if (item.clip) ClipTriangles(state.mesh.vertices, state.mesh.indices, *item.clip);
        if (state.mesh.indices.empty()) return;
        drawer.AddTriangles({.material = item.source->material, .texture = item.source->texture, .sort = item.sort},
                            state.mesh.vertices, state.mesh.indices);
        return;
    }
    if (!item.graphic) return;
    Graphic& graphic = *item.graphic;
    const glm::mat4 model = graphic.transform().localToWorldMatrix();
    const float pixelsPerUnit =
        QuantisedPixelsPerUnit(pixelsPerWorldUnit * std::abs(graphic.transform().lossyScale().y));
    for (const Graphic::Part& part : graphic.Parts(pixelsPerUnit)) {
        if (part.mesh.vertices.empty()) continue;
        state.vertices.assign(part.mesh.vertices.begin(), part.mesh.vertices.end());
        for (Vertex& vertex : state.vertices) {
            vertex.position = glm::vec3(model * glm::vec4(vertex.position, 1.0f));
            vertex.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(vertex.color.a) * item.alpha));
        }
        if (part.mesh.indices.empty()) {
            state.indices.clear();
            for (std::uint32_t q = 0; q + 3 < static_cast<std::uint32_t>(state.vertices.size()); q += 4)
                state.indices.insert(state.indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
        } else {
            state.indices.assign(part.mesh.indices.begin(), part.mesh.indices.end());
        }
        // The shared shape and text shaders scale their output's alpha by the vertex's, so a triangle that is clear
        // at every corner changes no pixel: hit areas, hidden tabs and the bodies of shadow-only cards.
        if (!part.material) DropClearTriangles(state.vertices, state.indices);
        const std::optional<glm::vec4> core = OpaqueCore(part, state.vertices, model);
        if (core) DropRange(part.underFirst, part.bodyFirst, state.indices);
        if (item.clip) ClipTriangles(state.vertices, state.indices, *item.clip);
        if (state.indices.empty()) continue;
        DrawState draw;
        if (core) {
            draw.covers = *core;
            if (item.clip) {
                const glm::vec2 lo = glm::max(glm::vec2(core->x, core->y), item.clip->min());
                const glm::vec2 hi = glm::min(glm::vec2(core->z, core->w), item.clip->max());
                draw.covers = lo.x < hi.x && lo.y < hi.y ? std::optional(glm::vec4(lo, hi)) : std::nullopt;
            }
        }
        draw.material = part.material ? part.material
                        : part.glyphs ? Renderer::Instance().TextMaterial(false)
                                      : Graphic::DefaultMaterial();
        draw.texture = part.texture;
        draw.sort = item.sort;
        if (!part.material && !part.glyphs) MarkPlainShape(draw, state.vertices);
        drawer.AddTriangles(draw, state.vertices, state.indices);
    }
}

void CanvasDrawing::ClipTriangles(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices,
                                  const Rect& clip) {
    const glm::vec2 lo = clip.min(), hi = clip.max();
    // Signed distances inside each of the four edges.
    auto distance = [&](const Vertex& v, int edge) {
        switch (edge) {
        case 0:
            return v.position.x - lo.x;
        case 1:
            return hi.x - v.position.x;
        case 2:
            return v.position.y - lo.y;
        default:
            return hi.y - v.position.y;
        }
    };
    const bool inside = std::ranges::all_of(vertices, [&](const Vertex& v) {
        return v.position.x >= lo.x && v.position.x <= hi.x && v.position.y >= lo.y && v.position.y <= hi.y;
    });
    if (inside) return;
    std::vector<Vertex> outVertices;
    std::vector<std::uint32_t> outIndices;
    std::vector<Vertex> polygon, next;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
            continue;
        polygon = {vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]};
        for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
            next.clear();
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vertex& a = polygon[i];
                const Vertex& b = polygon[(i + 1) % polygon.size()];
                const float da = distance(a, edge), db = distance(b, edge);
                if (da >= 0) next.push_back(a);
                if ((da >= 0) != (db >= 0)) next.push_back(Lerp(a, b, da / (da - db)));
            }
            polygon.swap(next);
        }
        if (polygon.size() < 3) continue;
        const auto base = static_cast<std::uint32_t>(outVertices.size());
        outVertices.insert(outVertices.end(), polygon.begin(), polygon.end());
        for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i)
            outIndices.insert(outIndices.end(), {base, base + i, base + i + 1});
    }
    vertices.swap(outVertices);
    indices.swap(outIndices);
}

} // namespace engine::ui
