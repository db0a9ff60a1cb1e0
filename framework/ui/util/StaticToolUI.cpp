/*
 * Converts points and lengths between world, viewport, screen and canvas by chaining small steps,
 * so that a longer conversion such as WorldToCanvas is built from the shorter ones. The helpers at
 * the top look up the window manager, its camera and its root again on each call, and nothing is
 * cached between calls. A missing object gives a fixed fallback value, not an error, so callers
 * cannot tell it from a real result of the same value. GetUICanvasSize and GetCanvasSize can
 * differ: the first asks the manager, the second prefers the root rectangle's own size.
 */
#include "framework/ui/util/StaticToolUI.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {
namespace {

UIManager* Manager() {
    return UIManager::InstanceNotAutoCreate();
}

// Null when the manager, its UI camera or that camera's current camera is missing, so callers have
// to check.
const engine::Camera* UiCamera() {
    UIManager* manager = Manager();
    return manager && manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
}

engine::ui::RectTransform* RootRect() {
    UIManager* manager = Manager();
    engine::ui::Canvas* root = manager ? manager->Root() : nullptr;
    return root ? dynamic_cast<engine::ui::RectTransform*>(&root->transform()) : nullptr;
}

glm::vec2 ScreenPixels() {
    return glm::vec2(engine::Camera::ScreenSize());
}

// Only x and y are tested; the depth in z plays no part.
bool InViewport(glm::vec3 view) {
    return view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
}

// Whether some corner of the rectangle is (or is not) inside the UI camera's view.
bool AnyCorner(const engine::ui::RectTransform* rect, bool inside) {
    const engine::Camera* camera = UiCamera();
    // Without a rectangle or a camera the answer is false to both questions, inside and outside.
    if (!rect || !camera) return false;
    for (const glm::vec3& corner : rect->GetWorldCorners())
        if (InViewport(camera->WorldToViewportPoint(corner)) == inside) return true;
    return false;
}

} // namespace

glm::vec2 StaticToolUI::GetUICanvasSize() {
    if (UIManager* manager = Manager()) return manager->GetCanvasActiveSize();
    return ScreenPixels();
}

// A canvas of 768 by 1024 gives 0.75 and passes; 1080 by 1920 gives 0.5625 and does not. A height
// of zero counts as no pad.
bool StaticToolUI::IsPadByAspect() {
    const glm::vec2 size = GetUICanvasSize();
    return size.y > 0 && size.x / size.y >= 0.65f;
}

// The device is asked only when the shape says no. The hook is tested first because calling an
// empty std::function throws.
bool StaticToolUI::IsPad() {
    return IsPadByAspect() || (isTablet && isTablet());
}

// The manager's active size stands in only when there is a manager but its root has no rectangle.
glm::vec2 StaticToolUI::GetCanvasSize() {
    if (!Manager()) return {0, 0};
    const engine::ui::RectTransform* root = RootRect();
    return root ? root->size() : Manager()->GetCanvasActiveSize();
}

glm::vec2 StaticToolUI::GetDesignCanvasSize() {
    UIManager* manager = Manager();
    return manager ? manager->GetCanvasDesignResolution() : glm::vec2(0);
}

// A canvas 1296 wide with a design width of 1080 gives 1.2; a design width of zero gives 0 instead
// of a division by zero.
float StaticToolUI::GetCanvasScaleRatioX() {
    const float design = GetDesignCanvasSize().x;
    return design != 0 ? GetCanvasSize().x / design : 0;
}

glm::vec2 StaticToolUI::WorldToView(const engine::Camera* camera, glm::vec3 world) {
    if (!camera) return {0, 0};
    return glm::vec2(camera->WorldToViewportPoint(world));
}

// Viewport coordinates run from 0 to 1, so (0.5, 0.5) on a screen of 1080 by 1920 becomes (540,
// 960).
glm::vec2 StaticToolUI::ViewToScreen(glm::vec2 view) {
    return view * ScreenPixels();
}

glm::vec2 StaticToolUI::WorldToScreen(const engine::Camera* camera, glm::vec3 world) {
    return ViewToScreen(WorldToView(camera, world));
}

// A screen point that cannot be mapped onto the root's plane also gives zero, which is the same
// value as a hit on the local origin.
glm::vec2 StaticToolUI::ScreenToCanvas(const engine::Camera* camera, glm::vec2 screen) {
    const engine::ui::RectTransform* root = RootRect();
    if (!root) return {0, 0};
    if (!camera) camera = engine::ui::RectTransformUtility::CameraOf(*root);
    return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*root, screen, camera)
        .value_or(glm::vec2(0));
}

// Unlike ScreenToCanvas, a null camera is handed on as it is and not replaced by the canvas's own.
glm::vec2 StaticToolUI::ScreenToLocalPos(const engine::ui::RectTransform* rect, glm::vec2 screen,
                                         const engine::Camera* camera) {
    if (!rect) return {0, 0};
    return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, camera)
        .value_or(glm::vec2(0));
}

glm::vec2 StaticToolUI::ScreenToLocalPos(const engine::ui::RectTransform* rect,
                                         const engine::ui::PointerEventData& data) {
    return ScreenToLocalPos(rect, data.position, data.pressEventCamera);
}

glm::vec2 StaticToolUI::ViewToWorld(glm::vec2 view) {
    return ViewToWorld_Orth(UiCamera(), view);
}

// The depth is fixed at 0 and the resulting z dropped; under an orthographic camera x and y do not
// depend on depth.
glm::vec2 StaticToolUI::ViewToWorld_Orth(const engine::Camera* camera, glm::vec2 view) {
    if (!camera) return {0, 0};
    return glm::vec2(camera->ViewportToWorldPoint({view, 0}));
}

glm::vec3 StaticToolUI::ScreenToWorld(glm::vec2 screen) {
    return ScreenToWorld(UiCamera(), screen);
}

// Without a camera the pixel coordinates come back unchanged as the world point, where
// ViewToWorld_Orth would give zero.
glm::vec3 StaticToolUI::ScreenToWorld(const engine::Camera* camera, glm::vec2 screen) {
    if (!camera) return {screen, 0};
    return camera->ScreenToWorldPoint({screen, 0});
}

// Shifts the origin from the centre to the bottom-left corner, then scales to 0..1. On a canvas of
// 1000 by 2000, (250, -500) becomes (0.75, 0.25). An empty canvas gives the middle of the view.
glm::vec2 StaticToolUI::CanvasToViewPos(glm::vec2 canvas) {
    const glm::vec2 size = GetUICanvasSize();
    if (size.x <= 0 || size.y <= 0) return {0.5f, 0.5f};
    return (canvas + size / 2.0f) / size;
}

glm::vec3 StaticToolUI::CanvasToWorld(glm::vec2 canvas) {
    return {ViewToWorld(CanvasToViewPos(canvas)), 0};
}

// Two cameras take part: `camera` turns the world point into pixels, and the UI camera turns those
// pixels into a canvas point. With a null `camera` the pixel is (0, 0), so the result is the
// canvas point under the screen's corner.
glm::vec2 StaticToolUI::WorldToCanvas(const engine::Camera* camera, glm::vec3 world) {
    return ScreenToCanvas(UiCamera(), WorldToScreen(camera, world));
}

// Without a root canvas the point is returned unchanged, as in the inverse below.
glm::vec3 StaticToolUI::UIWorldPos_To_UICanvasLocalPos(glm::vec3 p) {
    const engine::ui::RectTransform* root = RootRect();
    return root ? root->InverseTransformPoint(p) : p;
}

glm::vec3 StaticToolUI::UICanvasLocalPos_To_UIWorldPos(glm::vec3 p) {
    const engine::ui::RectTransform* root = RootRect();
    return root ? root->TransformPoint(p) : p;
}

float StaticToolUI::GetUICanvasLengthToWorldLengthRatio() {
    const engine::ui::RectTransform* root = RootRect();
    if (!root) return 1;
    // Measured from the canvas's own origin, so that a canvas away from the world's origin gives its scale too.
    return root->TransformPoint({1, 0, 0}).x - root->TransformPoint({0, 0, 0}).x;
}

// On a screen 1080 pixels wide with a canvas 720 wide, 540 pixels become 360 canvas units.
float StaticToolUI::ScreenLengthToCanvasLength(float size) {
    const float width = ScreenPixels().x;
    return width > 0 ? GetCanvasSize().x / width * size : 0;
}

// The point passed on is arbitrary, because the depth it yields is ignored in the end.
float StaticToolUI::ScreenLengthToWorldLength(float size, const engine::Camera* camera) {
    return ScreenSizeToWorldSize(size, camera, glm::vec3(0, 0, -1));
}

float StaticToolUI::CanvasLengthToWorldLength(float length) {
    return ScreenLengthToWorldLength(ScreenLengthToCanvasLength(length), UiCamera());
}

float StaticToolUI::ScreenSizeToWorldSize(float size, const engine::Camera* camera, glm::vec3 worldPoint) {
    if (!camera) return 0;
    const glm::vec4 view = camera->worldToCameraMatrix() * glm::vec4(worldPoint, 1);
    return ScreenSizeToWorldSize(size, camera, view.z);
}

float StaticToolUI::ScreenSizeToWorldSize(float size, const engine::Camera* camera, float) {
    // Every camera here is orthographic: the depth changes nothing.
    if (!camera) return 0;
    // Half the pixel height covers orthographicSize world units. With a size of 5 and 1000 pixels
    // of height, a pixel is 0.01 units and 100 pixels are 1 unit.
    const float halfHeight = static_cast<float>(camera->pixelHeight()) / 2;
    return halfHeight > 0 ? camera->orthographicSize / halfHeight * size : 0;
}

void StaticToolUI::CameraAdapt_Ori(glm::vec2 canvasSize, glm::vec2 gameSizeWorld, float topUIHeight,
                                   float bottomUIHeight, engine::Camera* camera) {
    if (!camera || canvasSize.y <= 0) return;
    const float s = camera->orthographicSize;
    const glm::vec2 screen = ScreenPixels();
    const float free = (canvasSize.y - topUIHeight - bottomUIHeight) / canvasSize.y;
    // These values end up as divisors below, so a zero must leave the camera as it was. `free`
    // falls to zero or less when the bars fill the canvas.
    if (s <= 0 || screen.y <= 0 || free <= 0) return;
    const float rx = gameSizeWorld.x / (2 * s * screen.x / screen.y);
    const float ry = gameSizeWorld.y / (free * 2 * s);
    // The larger ratio wins so that the area fits both ways. With size 5, a screen of 1000 by
    // 2000, a canvas 1000 high, bars of 200 and 100 and an area of 6 by 14, rx is 1.2, ry is 2 and
    // the new size is 10. The old size cancels out, so calling this again gives the same fit.
    const float size = s * std::max(rx, ry);
    camera->orthographicSize = size;
    glm::vec3 position = camera->transform().position();
    // A taller top bar raises the camera, which lowers the picture. In the same example y becomes
    // 0.1 * 10 = 1, and the free band runs from -7 to 7 around world y 0. The position is set
    // outright, not added to, and x and z are kept.
    position.y = (topUIHeight - bottomUIHeight) / canvasSize.y * size;
    camera->transform().SetPosition(position);
}

bool StaticToolUI::IsPointerInUI() {
    return engine::ui::EventSystem::IsPointerOverGameObject();
}

bool StaticToolUI::IsPointInUI(glm::vec2 screenPos) {
    return !engine::ui::EventSystem::RaycastAll(screenPos).empty();
}

// Only corners count, so a rectangle that covers the view with all its corners beyond the edges
// gives false.
bool StaticToolUI::IsRectTransformInView(const engine::ui::RectTransform* rect) {
    return AnyCorner(rect, true);
}

// Not the opposite of IsRectTransformInView: a rectangle across the view's edge answers true to
// both.
bool StaticToolUI::IsRectTransformHavePointOutOfView(const engine::ui::RectTransform* rect) {
    return AnyCorner(rect, false);
}

float StaticToolUI::GetStringHorizontal(std::string_view str, std::string_view font, float fontSize) {
    if (str.empty() || fontSize <= 0) return 0;
    engine::TextStyle style;
    style.font = std::string(font);
    style.size = fontSize;
    // With rich text off, markup in the string is measured as ordinary characters.
    style.richText = false;
    style.wrap = false;
    return engine::Text::PreferredSize(str, style).x;
}

void StaticToolUI::FullCanvasAndSetLeftRight(engine::ui::RectTransform* rect, float outValue) {
    if (!rect) return;
    // The offsets are distances from the anchors, so with the anchors on the parent's corners an
    // `outValue` of 20 makes the rectangle 40 narrower than its parent. A negative value makes it
    // wider.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({outValue, 0});
    rect->SetOffsetMax({-outValue, 0});
}

} // namespace pv
