#pragma once

// Between screen pixels and rectangles: pointer positions into a rectangle's local space, and a rectangle's place on
// the screen. Conversions are two-dimensional, so they hold for objects that are flattened on z (a z scale of 0).
// Screen points are pixels from the bottom-left corner; a null camera means an overlay canvas. Main thread only.

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace engine::ui {

class RectTransform;

class RectTransformUtility {
public:
    /// The screen point in the rectangle's local space; none when the rectangle is flattened to a line.
    static std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                                       const Camera* camera);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen, const Camera* camera);
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
    /// The camera of the canvas the rectangle is on (null: an overlay or no canvas).
    static Camera* CameraOf(const RectTransform& rect);
    /// The rectangle's bounding box on the screen as x, y, width, height in pixels, measured from the top-left corner
    /// (what the driver reports and taps).
    static glm::vec4 ScreenRectFromTopLeft(const RectTransform& rect);
    /// A point of world space in the local space of a transform, through the x-y part of its matrix only.
    static std::optional<glm::vec2> WorldToLocal2D(const Transform& transform, glm::vec2 world);
    /// A screen point on the plane of a canvas: x and y of world space.
    static glm::vec2 ScreenToWorld2D(const Camera* camera, glm::vec2 screen);
};

} // namespace engine::ui
