// The UI's part in telling whether a frame has anything new to show (engine/scene/Redraw.h), and where: the graphics,
// canvases, groups and masks whose public fields tweens and screens write directly, the mesh sources the cameras may
// see, and the drawing layer's own changes. Each test compares a digest of what it watches with the one it saw last.
// A change under a mask can only show inside the mask's rectangle, and a mesh source's only where its triangles were
// and are: those mark just that part of the screen, which the frame then redraws alone (with any other such parts).

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/FastCast.h"
#include "engine/core/Handle.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/RenderChanges.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine::ui {

namespace {

std::size_t Combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

std::size_t HashFloats(std::size_t seed, std::initializer_list<float> values) {
    for (const float value : values)
        seed = Combine(seed, std::hash<float>()(value));
    return seed;
}

std::size_t HashVector(std::size_t seed, const glm::vec4& v) {
    return HashFloats(seed, {v.x, v.y, v.z, v.w});
}

// Asks every watched object of a class; a digest only counts while the object is on. A change that `scoped` takes
// note of draws only where it shows; any other makes the answer true.
template <class T, class Digest, class Scoped>
bool AnyChanged(Digest digest, Scoped scoped) {
    bool changed = false;
    for (WatchList<T>* watch : WatchList<T>::All()) {
        T& self = watch->Self();
        if (!self.isActiveAndEnabled()) continue;
        const std::size_t now = digest(self);
        if ((now != watch->seen || watch->changed) && !changed && !scoped(self)) changed = true;
        watch->seen = now;
        watch->changed = false;
    }
    return changed;
}

template <class T, class Digest>
bool AnyChanged(Digest digest) {
    return AnyChanged<T>(digest, [](T&) { return false; });
}

// Pixels beyond a rectangle's edge that its drawing may still touch: antialiased edges, rounding.
constexpr int kAreaMargin = 2;

// The pixels that cover the rectangle between two points, in screen pixels.
Redraw::Area Cover(glm::vec2 lo, glm::vec2 hi) {
    constexpr float kFar = 1e6f;
    lo = glm::clamp(lo, -kFar, kFar);
    hi = glm::clamp(hi, -kFar, kFar);
    return {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), static_cast<int>(std::ceil(hi.x)),
            static_cast<int>(std::ceil(hi.y))};
}

// The screen pixels that cover a world rectangle seen by one camera, or none when that camera does not draw into the
// screen.
std::optional<Redraw::Area> CameraArea(const Camera& camera, const Rect& world) {
    if (camera.targetTexture) return std::nullopt;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2 corner : {world.min(), glm::vec2(world.x, world.y + world.height), world.max(),
                                   glm::vec2(world.x + world.width, world.y)}) {
        const glm::vec2 at(camera.WorldToScreenPoint(glm::vec3(corner, 0)));
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    return Cover(lo, hi);
}

// The part of the screen where a world rectangle under `object` shows, with a margin, or none when it cannot be
// told (a canvas drawn into a texture, a camera that draws elsewhere): then the whole screen counts.
std::optional<Redraw::Area> ScreenArea(Object& object, const Rect& world) {
    const glm::ivec2 screen = Screen::Size();
    if (screen.x <= 0 || screen.y <= 0) return std::nullopt;
    Canvas* root = nullptr;
    for (Transform* at = &object.transform(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    std::optional<Redraw::Area> area;
    if (root) {
        const Camera* camera = root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.Get();
        if (!camera && root->renderMode == RenderMode::WorldSpace) return std::nullopt;
        if (camera) {
            area = CameraArea(*camera, world);
            if (!area) return std::nullopt;
        } else {
            // Overlays draw in screen pixels.
            area = Cover(world.min(), world.max());
        }
    } else {
        // Outside canvases, every camera that sees the object's layer draws it.
        area = Redraw::Area{};
        for (const Camera* camera : Camera::allCameras()) {
            if ((camera->cullingMask & (1u << object.layer())) == 0) continue;
            const std::optional<Redraw::Area> seen = CameraArea(*camera, world);
            if (!seen) return std::nullopt;
            area = area->Union(*seen);
        }
    }
    return Redraw::Area{std::max(area->x0 - kAreaMargin, 0), std::max(area->y0 - kAreaMargin, 0),
                        std::min(area->x1 + kAreaMargin, screen.x), std::min(area->y1 + kAreaMargin, screen.y)};
}

// The nearest mask strictly above a transform: what changes under it shows only inside its rectangle. A change of
// the mask's own object may move the mask itself.
RectMask2D* MaskAbove(Transform& transform) {
    for (Transform* at = transform.parent(); at; at = at->parent()) {
        auto* mask = at->gameObject().GetComponent<RectMask2D>();
        if (mask && mask->enabled()) return mask;
    }
    return nullptr;
}

// The masks under which something changed since the last look; their rectangles are read when the frame draws, once
// layouts have placed them.
std::vector<Handle<RectMask2D>>& ChangedMasks() {
    static auto* masks = new std::vector<Handle<RectMask2D>>();
    return *masks;
}

bool NoteUnderMask(Transform& transform) {
    RectMask2D* mask = MaskAbove(transform);
    if (!mask) return false;
    auto& masks = ChangedMasks();
    if (std::ranges::find_if(masks, [mask](const Handle<RectMask2D>& m) { return m.Get() == mask; }) == masks.end())
        masks.emplace_back(mask);
    return true;
}

} // namespace

struct UiRedraw {
    static bool GraphicsChanged() {
        return AnyChanged<Graphic>(
            [](const Graphic& graphic) {
                std::size_t seed =
                    Combine(graphic.SettingsHash(), reinterpret_cast<std::uintptr_t>(graphic.mainTexture().Raw()));
                return HashVector(HashVector(seed, graphic.color), graphic.tint);
            },
            [](Graphic& graphic) { return NoteUnderMask(graphic.transform()); });
    }

    static bool CanvasesChanged() {
        const bool canvases = AnyChanged<Canvas>([](const Canvas& canvas) {
            std::size_t seed = Combine(std::hash<std::string>()(canvas.sortingLayerName),
                                       reinterpret_cast<std::uintptr_t>(canvas.worldCamera.Raw()));
            seed = Combine(seed, static_cast<std::size_t>(canvas.renderMode) * 2 + (canvas.overrideSorting ? 1 : 0));
            seed = Combine(seed, static_cast<std::size_t>(static_cast<unsigned>(canvas.sortingOrder)));
            return HashFloats(seed, {canvas.planeDistance, canvas.m_ScaleFactor});
        });
        const bool groups = AnyChanged<CanvasGroup>(
            [](const CanvasGroup& group) { return HashFloats(group.ignoreParentGroups ? 1 : 2, {group.alpha}); });
        const bool masks = AnyChanged<RectMask2D>([](const RectMask2D& mask) { return HashVector(0, mask.padding); });
        return canvases || groups || masks;
    }
};

namespace {

// Where each mesh source's triangles were when the screen last drew them, to clear them from there.
std::unordered_map<const MeshSource*, Redraw::Area>& DrawnAreas() {
    static auto* areas = new std::unordered_map<const MeshSource*, Redraw::Area>();
    return *areas;
}

// The screen area of a source's triangles now (empty without any), or none when it cannot be told.
std::optional<Redraw::Area> SourceArea(const MeshSource& source, Component& component) {
    static Mesh mesh;
    mesh.Clear();
    source.BuildMesh(mesh);
    if (mesh.vertices.empty()) return Redraw::Area{};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const Vertex& vertex : mesh.vertices) {
        lo = glm::min(lo, glm::vec2(vertex.position));
        hi = glm::max(hi, glm::vec2(vertex.position));
    }
    return ScreenArea(component.gameObject(), Rect::MinMax(lo, hi));
}

bool MeshSourcesChanged() {
    bool changed = false;
    auto& drawn = DrawnAreas();
    for (MeshSource* source : MeshSource::All()) {
        auto* component = FastCast<Component>(source);
        if (!component || !component->isActiveAndEnabled()) continue;
        // Every source is asked, so that each keeps up with what it has seen.
        if (!source->MeshChanged() || changed) continue;
        // Known where it was and where it is: only those parts of the screen change.
        const auto was = drawn.find(source);
        const std::optional<Redraw::Area> now = SourceArea(*source, *component);
        if (was == drawn.end() || !now) {
            changed = true;
            continue;
        }
        Redraw::MarkArea(was->second.Union(*now));
        was->second = *now;
    }
    return changed;
}

bool MasksChanged() {
    auto& masks = ChangedMasks();
    bool whole = false;
    for (const Handle<RectMask2D>& mask : masks) {
        if (!mask || whole) continue;
        const std::optional<Redraw::Area> area = ScreenArea(mask->gameObject(), mask->worldClip());
        if (area)
            Redraw::MarkArea(*area);
        else
            whole = true;
    }
    masks.clear();
    return whole;
}

// Before a frame's cameras: a frame that draws only a part of the screen draws there alone. A frame that draws all of
// it learns where each mesh source's triangles are now.
void BeginFrameDrawing() {
    RenderChanges::BeginFrameDrawing();
    RenderTarget* screen = Screen::Target();
    const std::optional<Redraw::Areas>& areas = Redraw::DueAreas();
    if (screen && areas) {
        std::vector<IntRect> parts;
        for (const Redraw::Area& area : *areas)
            parts.push_back({area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0});
        screen->SetDrawAreas(std::move(parts));
    }
    if (areas) return;
    auto& drawn = DrawnAreas();
    drawn.clear();
    for (MeshSource* source : MeshSource::All()) {
        auto* component = FastCast<Component>(source);
        if (!component || !component->isActiveAndEnabled()) continue;
        if (const std::optional<Redraw::Area> now = SourceArea(*source, *component)) drawn[source] = *now;
    }
}

void EndFrameDrawing() {
    RenderChanges::EndFrameDrawing();
    if (RenderTarget* screen = Screen::Target()) screen->SetDrawArea(std::nullopt);
}

bool RenderChanged() {
    return RenderChanges::Take();
}

[[maybe_unused]] const bool s_Installed = [] {
    Redraw::AddTest(&UiRedraw::GraphicsChanged);
    Redraw::AddTest(&UiRedraw::CanvasesChanged);
    Redraw::AddTest(&MeshSourcesChanged);
    Redraw::AddTest(&RenderChanged);
    // Last: the masks noted by the tests above and by transforms' setters.
    Redraw::AddTest(&MasksChanged);
    Redraw::AddDrawHooks(&BeginFrameDrawing, &EndFrameDrawing);
    Redraw::SetScope(&NoteUnderMask);
    return true;
}();

} // namespace

} // namespace engine::ui
