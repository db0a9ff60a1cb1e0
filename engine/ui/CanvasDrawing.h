#pragma once

// How the UI reaches the screen. The UI installs the cameras' drawer: each camera clears its target and draws, in one
// Drawer pass, the camera canvases it owns and the mesh sources (particles, skeletons) it sees, sorted by sort key
// and then in hierarchy order. Overlay canvases draw after every camera in a pass over the screen's pixels. The Layout
// step of the frame loop fits root canvases to the screen and runs the layout. Main thread only.

#include <optional>
#include <vector>

#include "engine/render/Drawer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
} // namespace engine

namespace engine::ui {

struct CanvasItem;

class CanvasDrawing {
public:
    /// Installs the cameras' drawer and the UI's frame-loop steps (done at start; tests that replaced the drawer call
    /// it again).
    static void Install();
    /// Draw calls of the last overlay pass and of the last camera pass.
    static int LastOverlayCalls();
    static int LastCameraCalls();

    /// Adds one item to a drawer pass: its triangles in world space, faded and clipped; `pixelsPerWorldUnit` is the
    /// pass's screen pixels per world unit. A graphic's `model`, when given, stands for its transform's own.
    static void AddItem(Drawer& drawer, const CanvasItem& item, float pixelsPerWorldUnit,
                        const glm::mat4* model = nullptr);
    /// Cuts triangles (world space) to an axis-aligned rectangle, interpolating every vertex value.
    static void ClipTriangles(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Rect& clip);

private:
    static void AddGraphic(Drawer& drawer, const CanvasItem& item, float pixelsPerWorldUnit, const glm::mat4& model);
};

} // namespace engine::ui
