#pragma once

// The UI's walk over a root canvas's tree, shared by drawing and pointer hits: each graphic and mesh source in
// hierarchy order, with what the canvases, groups and masks above it make of it. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Drawer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class MeshSource;
class Object;
} // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

class DrawCache;

struct CanvasItem {
    Graphic* graphic = nullptr;
    const MeshSource* source = nullptr;
    /// Set on an item of its own just before everything at and below an object with a draw cache: the items that
    /// follow, `cached` of them, are drawn through it.
    DrawCache* cache = nullptr;
    std::uint32_t cached = 0;
    SortKey sort;
    /// World-space clip of the masks above.
    std::optional<Rect> clip;
    /// The alpha of the groups above.
    float alpha = 1;
    /// A raycaster is on a canvas above and no group above turns hits off.
    bool raycastable = false;
};

/// The items of a root canvas, in drawing order.
void WalkCanvas(Canvas& root, std::vector<CanvasItem>& out);
/// Every root object of every loaded scene, in scene order, the persistent scene last.
std::vector<Object*> SceneRoots();
/// The root canvases that are active and enabled.
std::vector<Canvas*> RootCanvases();
/// Brings every root canvas's rectangle up to date with the screen.
void DriveRootCanvases();

} // namespace engine::ui
