// The UI's part in telling whether a frame has anything new to show (engine/scene/Redraw.h): the graphics, canvases,
// groups and masks whose public fields tweens and screens write directly, the mesh sources the cameras may see, and
// the drawing layer's own changes. Each test compares a digest of what it watches with the one it saw last.

#include <functional>

#include "engine/motion/MeshSource.h"
#include "engine/render/RenderChanges.h"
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

// Asks every watched object of a class; a digest only counts while the object is on.
template <class T, class Digest>
bool AnyChanged(Digest digest) {
    bool changed = false;
    for (WatchList<T>* watch : WatchList<T>::All()) {
        T& self = watch->Self();
        if (!self.isActiveAndEnabled()) continue;
        const std::size_t now = digest(self);
        if (now != watch->seen || watch->changed) changed = true;
        watch->seen = now;
        watch->changed = false;
    }
    return changed;
}

} // namespace

struct UiRedraw {
    static bool GraphicsChanged() {
        return AnyChanged<Graphic>([](const Graphic& graphic) {
            std::size_t seed =
                Combine(graphic.SettingsHash(), reinterpret_cast<std::uintptr_t>(graphic.mainTexture().Raw()));
            return HashVector(HashVector(seed, graphic.color), graphic.tint);
        });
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

bool MeshSourcesChanged() {
    bool changed = false;
    for (MeshSource* source : MeshSource::All()) {
        auto* component = dynamic_cast<Component*>(source);
        if (!component || !component->isActiveAndEnabled()) continue;
        if (source->MeshChanged()) changed = true;
    }
    return changed;
}

bool RenderChanged() {
    return RenderChanges::Take();
}

void BeginFrameDrawing() {
    RenderChanges::BeginFrameDrawing();
}

void EndFrameDrawing() {
    RenderChanges::EndFrameDrawing();
}

[[maybe_unused]] const bool s_Installed = [] {
    Redraw::AddTest(&UiRedraw::GraphicsChanged);
    Redraw::AddTest(&UiRedraw::CanvasesChanged);
    Redraw::AddTest(&MeshSourcesChanged);
    Redraw::AddTest(&RenderChanged);
    Redraw::AddDrawHooks(&BeginFrameDrawing, &EndFrameDrawing);
    return true;
}();

} // namespace

} // namespace engine::ui
