/*
 * Converts points between screen, world and a rectangle's local space, with world space as the
 * middle step. Pointer tests go from the screen through the camera and then through an inverted
 * 2x2 matrix; screen bounds go the other way, from the world corners. With a null camera, world x
 * and y are taken as screen pixels.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

std::optional<glm::vec2> RectTransformUtility::WorldToLocal2D(const Transform& transform, glm::vec2 world) {
    const glm::mat4 m = transform.localToWorldMatrix();
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - b * c;
    // Both axes scaled below about 1e-6, or one at zero, leave no usable inverse.
    if (std::abs(det) < 1e-12f) return std::nullopt;
    const glm::vec2 p = world - glm::vec2(m[3][0], m[3][1]);
    // With scale 2 and an origin at 10, world x 30 gives p.x = 20 and local x = 2 * 20 / 4 = 10.
    return glm::vec2((d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det);
}

glm::vec2 RectTransformUtility::ScreenToWorld2D(const Camera* camera, glm::vec2 screen) {
    if (!camera) return screen;
    return glm::vec2(camera->ScreenToWorldPoint({screen, 0}));
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->WorldToScreenPoint(world));
}

std::optional<glm::vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                  glm::vec2 screen,
                                                                                  const Camera* camera) {
    // The matrix is read next, so the local position must be up to date first.
    rect.Validate();
    return WorldToLocal2D(rect, ScreenToWorld2D(camera, screen));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                                        const Camera* camera) {
    auto local = ScreenPointToLocalPointInRectangle(rect, screen, camera);
    // Both sides are relative to the pivot, and points on the edge count as inside.
    return local && rect.rect().Contains(*local);
}

Camera* RectTransformUtility::CameraOf(const RectTransform& rect) {
    auto* canvas = rect.gameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

glm::vec4 RectTransformUtility::ScreenRectFromTopLeft(const RectTransform& rect) {
    const Camera* camera = CameraOf(rect);
    // Inverted limits let the first corner set both. All four corners are needed, since rotation
    // can make any of them the extreme.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at = WorldToScreenPoint(camera, corner);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    const float height = static_cast<float>(Screen::Height() > 0 ? Screen::Height() : Camera::ScreenSize().y);
    // Flips y: on a screen 1080 high, a top edge at 1000 from the bottom becomes 80.
    return {lo.x, height - hi.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace engine::ui
