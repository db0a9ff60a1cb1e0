#pragma once

// The static tool library's operations that need the UI: conversions between world, viewport, screen and canvas
// coordinates, canvas sizes, pointer and visibility tests, and text widths. "The UI camera"
// is the window manager's camera and "the root canvas" its root; without a window manager the canvas sizes fall back
// to the screen (or zero, as each says) and the conversions through the UI camera use none. Screen points are pixels
// from the bottom-left corner. Main thread only.

#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
namespace ui {
class RectTransform;
struct PointerEventData;
} // namespace ui
} // namespace engine

namespace pv {

class StaticToolUI {
public:
    // ---- sizes

    /// The window manager's active canvas size, or the screen's pixels without one.
    static glm::vec2 GetUICanvasSize();
    /// A canvas at least 0.65 as wide as it is tall.
    static bool IsPadByAspect();
    /// IsPadByAspect, else what the device reports through `isTablet` (false without it).
    static bool IsPad();
    static inline std::function<bool()> isTablet;
    /// The root canvas's pixel size over its scale factor; zero without a window manager.
    static glm::vec2 GetCanvasSize();
    /// The design resolution; zero without a window manager.
    static glm::vec2 GetDesignCanvasSize();
    static float GetCanvasScaleRatioX();

    // ---- coordinates

    static glm::vec2 WorldToView(const engine::Camera* camera, glm::vec3 world);
    static glm::vec2 ViewToScreen(glm::vec2 view);
    static glm::vec2 WorldToScreen(const engine::Camera* camera, glm::vec3 world);
    /// The point in the root canvas's local space (its centre is 0, 0) under the screen point, seen through
    /// `camera` (the canvas's own camera when null); zero without a root canvas.
    static glm::vec2 ScreenToCanvas(const engine::Camera* camera, glm::vec2 screen);
    /// The point in the rectangle's local space; zero when the rectangle is flattened or missing.
    static glm::vec2 ScreenToLocalPos(const engine::ui::RectTransform* rect, glm::vec2 screen,
                                      const engine::Camera* camera);
    static glm::vec2 ScreenToLocalPos(const engine::ui::RectTransform* rect, const engine::ui::PointerEventData& data);
    /// Through the UI camera, at depth 0.
    static glm::vec2 ViewToWorld(glm::vec2 view);
    static glm::vec2 ViewToWorld_Orth(const engine::Camera* camera, glm::vec2 view);
    static glm::vec3 ScreenToWorld(glm::vec2 screen);
    static glm::vec3 ScreenToWorld(const engine::Camera* camera, glm::vec2 screen);
    /// Canvas points are centred on the active canvas.
    static glm::vec2 CanvasToViewPos(glm::vec2 canvas);
    static glm::vec3 CanvasToWorld(glm::vec2 canvas);
    /// A world point seen by `camera`, as a point of the root canvas through the UI camera.
    static glm::vec2 WorldToCanvas(const engine::Camera* camera, glm::vec3 world);
    static glm::vec3 UIWorldPos_To_UICanvasLocalPos(glm::vec3 p);
    static glm::vec3 UICanvasLocalPos_To_UIWorldPos(glm::vec3 p);
    /// World units per canvas unit along x of the root canvas; 1 without one.
    static float GetUICanvasLengthToWorldLengthRatio();

    // ---- lengths

    static float ScreenLengthToCanvasLength(float size);
    static float ScreenLengthToWorldLength(float size, const engine::Camera* camera);
    static float CanvasLengthToWorldLength(float length);
    /// World units that `size` screen pixels cover at the world point's depth; 0 without a camera.
    static float ScreenSizeToWorldSize(float size, const engine::Camera* camera, glm::vec3 worldPoint);
    static float ScreenSizeToWorldSize(float size, const engine::Camera* camera, float viewDepth);
    /// Fits an orthographic camera's size to a game area between a top and a bottom bar (canvas units), and moves
    /// the camera so that the area's centre is in the middle between them.
    static void CameraAdapt_Ori(glm::vec2 canvasSize, glm::vec2 gameSizeWorld, float topUIHeight, float bottomUIHeight,
                                engine::Camera* camera);

    // ---- pointer and visibility

    /// The primary pointer is over a UI element.
    static bool IsPointerInUI();
    static bool IsPointInUI(glm::vec2 screenPos);
    /// Some corner of the rectangle projects into the UI camera's view (edges included).
    static bool IsRectTransformInView(const engine::ui::RectTransform* rect);
    static bool IsRectTransformHavePointOutOfView(const engine::ui::RectTransform* rect);

    // ---- text and layout

    /// The width of the text on one line at that size in the first family given (then the default chain).
    static float GetStringHorizontal(std::string_view str, std::string_view font, float fontSize);
    /// Stretches the rectangle over its parent, `outValue` in from the left and the right.
    static void FullCanvasAndSetLeftRight(engine::ui::RectTransform* rect, float outValue);
};

} // namespace pv
