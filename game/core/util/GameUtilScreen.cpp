/*
 * Measures the canvas and screen and converts points between world, screen and UI. Nothing is
 * cached: each call asks the window manager again and has a fallback for when it is missing. A
 * world point reaches the UI in two steps, first to the screen through its own camera, then onto
 * the root canvas's plane through the UI camera. Layer changes and some conversions are handed on
 * to the shared static tools.
 */
#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/util/StaticTool.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/util/StaticToolUI.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/util/GameUtil.h"
#include "game/core/util/IGameServices.h"

namespace pv {
namespace {

// May be null, so every caller tests the result before using it.
UIManager* Manager() {
    return UIManager::InstanceNotAutoCreate();
}

glm::vec2 ScreenPixels() {
    return glm::vec2(engine::Camera::ScreenSize());
}

} // namespace

glm::vec2 GameUtil::GetUICanvasSize() {
    UIManager* manager = Manager();
    return manager ? manager->GetCanvasActiveSize() : ScreenPixels();
}

glm::vec2 GameUtil::GetUICanvasDesignResolution() {
    UIManager* manager = Manager();
    return manager ? manager->GetCanvasDesignResolution() : ScreenPixels();
}

// A canvas of 1080 x 2340 gives (1, 1.21875).
glm::vec2 GameUtil::GetCanvasRatio() {
    return GetUICanvasSize() / glm::vec2(1080, 1920);
}

glm::vec2 GameUtil::GetPadCanvasRatio() {
    return GetUICanvasSize() / glm::vec2(1536, 1920);
}

float GameUtil::GetProportion_DesignSizeAndCanvasSize() {
    const float width = GetUICanvasSize().x;
    // The test avoids dividing by zero. Design width 1080 on a canvas 1440 wide gives 0.75;
    // without the manager both sizes are the screen's, so the result is 1.
    return width < 1 ? 1 : GetUICanvasDesignResolution().x / width;
}

float GameUtil::GetCurAspect() {
    const glm::vec2 screen = ScreenPixels();
    return screen.y > 0 ? screen.x / screen.y : 0;
}

float GameUtil::GetNotchHeight() {
    const glm::vec4 safe = engine::Screen::SafeArea();
    // A positive y is itself the inset; otherwise it is what safe.w leaves of the screen height.
    // Height 2436 with safe.w 2304 gives 132 pixels, or 44 canvas units at a scale factor of 3.
    const float inset = safe.y > 0 ? safe.y : static_cast<float>(engine::Screen::Height()) - safe.w;
    UIManager* manager = Manager();
    const engine::ui::Canvas* root = manager ? manager->Root() : nullptr;
    if (!root || root->scaleFactor() <= 0) return inset;
    return inset / root->scaleFactor();
}

// The aspect test comes first and needs no services. Until the services are filled in, it decides
// alone.
bool GameUtil::IsPad() {
    if (StaticToolUI::IsPadByAspect()) return true;
    IGameServices* services = IGameServices::instance;
    return services && services->IsTablet();
}

engine::Camera* GameUtil::GetUICamera() {
    UIManager* manager = Manager();
    return manager && manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
}

glm::vec2 GameUtil::TransformUIWorldPos_To_ScreenPos(glm::vec3 uiWorldPos) {
    const engine::Camera* camera = GetUICamera();
    if (!camera) return {uiWorldPos.x, uiWorldPos.y};
    return glm::vec2(camera->WorldToScreenPoint(uiWorldPos));
}

// The screen point becomes a local point of the root rectangle at z 0, then a world point. Zero
// stands for failure but can also be a real position, so callers can't tell the two apart.
glm::vec3 GameUtil::TransformScreenPos_To_UIWorldPos(glm::vec2 screenPos) {
    const engine::Camera* camera = GetUICamera();
    UIManager* manager = Manager();
    engine::ui::Canvas* root = manager ? manager->Root() : nullptr;
    const auto* rect = root ? dynamic_cast<const engine::ui::RectTransform*>(&root->transform()) : nullptr;
    if (!camera || !rect) return {0, 0, 0};
    const auto local = engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPos, camera);
    if (!local) return {0, 0, 0};
    return rect->TransformPoint({*local, 0});
}

// `camera` only projects the point to the screen; the way back uses the UI camera, so both must
// exist for a useful result.
glm::vec3 GameUtil::TransformWorldPos_To_UIWorldPos(glm::vec3 worldPos, const engine::Camera* camera) {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return {0, 0, 0};
    return TransformScreenPos_To_UIWorldPos(glm::vec2(camera->WorldToScreenPoint(worldPos)));
}

glm::vec3 GameUtil::UIWorldPos_To_UICanvasLocalPos(glm::vec3 p) {
    return StaticToolUI::UIWorldPos_To_UICanvasLocalPos(p);
}

glm::vec3 GameUtil::UICanvasLocalPos_To_UIWorldPos(glm::vec3 p) {
    return StaticToolUI::UICanvasLocalPos_To_UIWorldPos(p);
}

float GameUtil::ScreenSizeToWorldSize(float size, const engine::Camera* camera, glm::vec3 worldPos) {
    return StaticToolUI::ScreenSizeToWorldSize(size, camera, worldPos);
}

float GameUtil::ScreenSizeToWorldSize(float size, const engine::Camera* camera, float viewDepth) {
    return StaticToolUI::ScreenSizeToWorldSize(size, camera, viewDepth);
}

void GameUtil::SetLayerDeep(engine::Transform* transform, std::string_view layerName) {
    // The transform is tested here because the next line dereferences it.
    if (layerName.empty() || !transform) return;
    StaticTool::SetLayer(&transform->gameObject(), layerName);
}

void GameUtil::SetLayerDeep(engine::Transform* transform, int layer) {
    if (!transform) return;
    StaticTool::SetLayer(&transform->gameObject(), layer);
}

} // namespace pv
