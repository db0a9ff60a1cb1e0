// The UI's part in telling whether a frame has anything new to show (engine/scene/Redraw.h), and where: the graphics,
// canvases, groups and masks whose public fields tweens and screens write directly, the mesh sources the cameras may
// see, and the drawing layer's own changes. Each test compares a digest of what it watches with the one it saw last.
// A change under a mask can only show inside the mask's rectangle, and once the graphics that changed are followed,
// only where they were and are inside it; a mesh source's only where its triangles were and are (particles far apart
// each where they are): those mark just those parts of the screen, which the frame then redraws alone.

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

// How world rectangles under one object land on the screen: in screen pixels (an overlay canvas), or through the
// cameras that draw it (its root canvas's, or outside canvases every camera that sees its layer). Found once for an
// object whose many rectangles are looked at, as a mesh source's triangles are.
struct Projection {
    glm::ivec2 screen{};
    bool overlay = false;
    std::vector<const Camera*> cameras;
};

// None when it cannot be told (a canvas drawn into a texture, a world canvas without a camera): then the whole screen
// counts.
std::optional<Projection> ProjectionOf(Object& object) {
    Projection projection;
    projection.screen = Screen::Size();
    if (projection.screen.x <= 0 || projection.screen.y <= 0) return std::nullopt;
    Canvas* root = nullptr;
    for (Transform* at = &object.transform(); at; at = at->parent())
        if (auto* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    if (root) {
        const Camera* camera = root->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera.Get();
        if (!camera && root->renderMode == RenderMode::WorldSpace) return std::nullopt;
        if (camera) projection.cameras.push_back(camera);
        projection.overlay = camera == nullptr;
        return projection;
    }
    for (const Camera* camera : Camera::allCameras())
        if ((camera->cullingMask & (1u << object.layer())) != 0) projection.cameras.push_back(camera);
    return projection;
}

// The part of the screen where a world rectangle shows, with a margin, or none when a camera that draws it draws
// elsewhere.
std::optional<Redraw::Area> ScreenArea(const Projection& projection, const Rect& world) {
    Redraw::Area area{};
    if (projection.overlay) {
        area = Cover(world.min(), world.max());
    } else {
        for (const Camera* camera : projection.cameras) {
            const std::optional<Redraw::Area> seen = CameraArea(*camera, world);
            if (!seen) return std::nullopt;
            area = area.Union(*seen);
        }
    }
    const glm::ivec2 screen = projection.screen;
    return Redraw::Area{std::max(area.x0 - kAreaMargin, 0), std::max(area.y0 - kAreaMargin, 0),
                        std::min(area.x1 + kAreaMargin, screen.x), std::min(area.y1 + kAreaMargin, screen.y)};
}

std::optional<Redraw::Area> ScreenArea(Object& object, const Rect& world) {
    const std::optional<Projection> projection = ProjectionOf(object);
    return projection ? ScreenArea(*projection, world) : std::nullopt;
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

// The masks under which something changed since the last look, and the transforms under them that changed; both are
// read when the frame draws, once layouts have placed them.
using MaskChanges = std::vector<std::pair<Handle<Object>, Handle<RectMask2D>>>;

MaskChanges& ChangesUnderMasks() {
    static auto* changes = new MaskChanges();
    return *changes;
}

// Where the graphics under a transform that changed under a mask were when the screen last drew them: its next change
// redraws that and where they are then, inside the mask, rather than all of the mask. Kept for a while after the
// transform's last change, then forgotten (its next change draws the mask's rectangle again).
struct Tracked {
    Handle<Object> object;
    Redraw::Area drawn;
    int idle = 0;
    // Too much to follow (a scrolled list's content, particles): it marks the mask's rectangle.
    bool whole = false;
};
constexpr int kTrackedFrames = 120;
// A subtree with more graphics than this is not followed: walking it would cost more than the pixels it saves.
constexpr int kMostFollowedGraphics = 24;

std::unordered_map<const Object*, Tracked>& TrackedAreas() {
    static auto* tracked = new std::unordered_map<const Object*, Tracked>();
    return *tracked;
}

bool NoteUnderMask(Transform& transform) {
    RectMask2D* mask = MaskAbove(transform);
    if (!mask) return false;
    auto& changes = ChangesUnderMasks();
    Object* object = &transform.gameObject();
    if (std::ranges::find_if(changes, [object](const auto& c) { return c.first.Get() == object; }) == changes.end())
        changes.emplace_back(object, mask);
    return true;
}

} // namespace

struct UiRedraw {
    /// The screen pixels that the graphics at and under `object` cover, as last made (made again first where they
    /// changed), or none when something there draws in another way (particles, a canvas of its own) or the graphics
    /// have never been made, or there are too many of them to follow (then `tooMany` is set).
    static std::optional<Redraw::Area> SubtreeArea(Object& object, bool* tooMany = nullptr) {
        Redraw::Area area;
        int graphics = 0;
        std::vector<Transform*> open{&object.transform()};
        while (!open.empty()) {
            Transform* at = open.back();
            open.pop_back();
            Object& here = at->gameObject();
            if (!here.activeInHierarchy()) continue;
            for (const auto& component : here.components()) {
                if (FastCast<MeshSource>(component.get()) ||
                    (at != &object.transform() && FastCast<Canvas>(component.get())))
                    return std::nullopt;
                auto* graphic = FastCast<Graphic>(component.get());
                if (!graphic || !graphic->isActiveAndEnabled()) continue;
                if (graphic->m_BuiltPixelsPerUnit <= 0) return std::nullopt;
                if (++graphics > kMostFollowedGraphics) {
                    if (tooMany) *tooMany = true;
                    return std::nullopt;
                }
                const std::vector<Graphic::Part>& parts = graphic->Parts(graphic->m_BuiltPixelsPerUnit);
                glm::vec2 lo(1e30f), hi(-1e30f);
                for (const Graphic::Part& part : parts)
                    for (const Vertex& vertex : part.mesh.vertices) {
                        lo = glm::min(lo, glm::vec2(vertex.position));
                        hi = glm::max(hi, glm::vec2(vertex.position));
                    }
                if (lo.x > hi.x) continue;
                const glm::mat4 toWorld = at->localToWorldMatrix();
                glm::vec2 worldLo(1e30f), worldHi(-1e30f);
                for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
                    const glm::vec2 world(toWorld * glm::vec4(corner, 0, 1));
                    worldLo = glm::min(worldLo, world);
                    worldHi = glm::max(worldHi, world);
                }
                const std::optional<Redraw::Area> seen = ScreenArea(here, Rect::MinMax(worldLo, worldHi));
                if (!seen) return std::nullopt;
                area = area.Union(*seen);
            }
            for (int i = 0; i < at->childCount(); ++i)
                open.push_back(at->GetChild(i));
        }
        return area;
    }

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
std::unordered_map<const MeshSource*, Redraw::Areas>& DrawnAreas() {
    static auto* areas = new std::unordered_map<const MeshSource*, Redraw::Areas>();
    return *areas;
}

// The parts of the screen a source's triangles cover now (each triangle's, those near one another joined: particles
// far apart are parts apart), or none when it cannot be told.
std::optional<Redraw::Areas> SourceAreas(const MeshSource& source, Component& component) {
    static Mesh mesh;
    mesh.Clear();
    source.BuildMesh(mesh);
    Redraw::Areas areas;
    if (mesh.vertices.empty()) return areas;
    const std::optional<Projection> projection = ProjectionOf(component.gameObject());
    if (!projection) return std::nullopt;
    const auto add = [&](glm::vec2 lo, glm::vec2 hi) {
        const std::optional<Redraw::Area> area = ScreenArea(*projection, Rect::MinMax(lo, hi));
        if (area) Redraw::AddArea(areas, *area);
        return area.has_value();
    };
    const auto& indices = mesh.indices;
    // Many triangles (a skeleton's mesh) are looked at as one.
    constexpr std::size_t kMostTriangles = 256;
    if (indices.empty() || indices.size() % 3 != 0 || indices.size() > 3 * kMostTriangles) {
        if (mesh.vertices.empty()) return areas;
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const Vertex& vertex : mesh.vertices) {
            lo = glm::min(lo, glm::vec2(vertex.position));
            hi = glm::max(hi, glm::vec2(vertex.position));
        }
        return add(lo, hi) ? std::optional(areas) : std::nullopt;
    }
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (std::size_t k = t; k < t + 3; ++k) {
            if (indices[k] >= mesh.vertices.size()) return std::nullopt;
            lo = glm::min(lo, glm::vec2(mesh.vertices[indices[k]].position));
            hi = glm::max(hi, glm::vec2(mesh.vertices[indices[k]].position));
        }
        if (!add(lo, hi)) return std::nullopt;
    }
    return areas;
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
        std::optional<Redraw::Areas> now = SourceAreas(*source, *component);
        if (was == drawn.end() || !now) {
            changed = true;
            continue;
        }
        for (const Redraw::Area& area : was->second)
            Redraw::MarkArea(area);
        for (const Redraw::Area& area : *now)
            Redraw::MarkArea(area);
        was->second = std::move(*now);
    }
    return changed;
}

Redraw::Area Intersect(const Redraw::Area& a, const Redraw::Area& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool MasksChanged() {
    auto& changes = ChangesUnderMasks();
    auto& tracked = TrackedAreas();
    bool whole = false;
    for (const auto& [object, mask] : changes) {
        if (!mask || whole) continue;
        const std::optional<Redraw::Area> maskArea = ScreenArea(mask->gameObject(), mask->worldClip());
        if (!maskArea) {
            whole = true;
            continue;
        }
        // Seen before: only where its graphics were and are, inside the mask. Else the mask's rectangle, and from
        // now on it is followed.
        auto was = object ? tracked.find(object.Get()) : tracked.end();
        if (was != tracked.end() && was->second.object.Get() != object.Get()) {
            // Another object, since gone, was followed at this address.
            tracked.erase(was);
            was = tracked.end();
        }
        const bool followed = was != tracked.end() && !was->second.whole;
        bool tooMany = false;
        const std::optional<Redraw::Area> now = followed ? UiRedraw::SubtreeArea(*object, &tooMany) : std::nullopt;
        if (now) {
            Redraw::MarkArea(Intersect(was->second.drawn.Union(*now), *maskArea));
        } else {
            Redraw::MarkArea(*maskArea);
            if (was == tracked.end() && object) was = tracked.emplace(object.Get(), Tracked{object, {}, -1}).first;
            if (tooMany) was->second.whole = true;
        }
        if (was != tracked.end()) was->second.idle = 0;
    }
    changes.clear();
    return whole;
}

// In a frame that draws: where the followed graphics are drawn now; those gone, or not changed for a while, are let go.
void NoteTrackedAreas() {
    auto& tracked = TrackedAreas();
    for (auto it = tracked.begin(); it != tracked.end();) {
        Tracked& entry = it->second;
        if (!entry.object || ++entry.idle > kTrackedFrames) {
            it = tracked.erase(it);
            continue;
        }
        if (entry.whole) {
            ++it;
            continue;
        }
        bool tooMany = false;
        const std::optional<Redraw::Area> now = UiRedraw::SubtreeArea(*entry.object, &tooMany);
        if (!now && !tooMany) {
            // Not known now (a graphic not made yet): its next change draws the mask's rectangle and follows it anew.
            it = tracked.erase(it);
            continue;
        }
        entry.whole = tooMany;
        if (now) entry.drawn = *now;
        ++it;
    }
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
    NoteTrackedAreas();
    if (areas) return;
    auto& drawn = DrawnAreas();
    drawn.clear();
    for (MeshSource* source : MeshSource::All()) {
        auto* component = FastCast<Component>(source);
        if (!component || !component->isActiveAndEnabled()) continue;
        if (std::optional<Redraw::Areas> now = SourceAreas(*source, *component)) drawn[source] = std::move(*now);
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
