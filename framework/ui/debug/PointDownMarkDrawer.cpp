/*
 * Turns a world position into a frame request for the base drawer, sized through CanvasUnit so
 * that the mark keeps its size in canvas units whatever the UI camera's orthographic size is.
 */
#include "framework/ui/debug/PointDownMarkDrawer.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/effects/UICamera.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PointDownMarkDrawer);

float PointDownMarkDrawer::CanvasUnit() {
    UICamera* uiCamera = UICamera::Main();
    engine::Camera* camera = uiCamera ? uiCamera->currentCamera() : nullptr;
    if (!camera || camera->pixelHeight() <= 0 || camera->pixelWidth() <= 0) return 0;
    // Screen pixels of one canvas unit: the root canvas spans the screen's width.
    float pixelsPerUnit = 1;
    for (engine::ui::Canvas* canvas : engine::Object::FindObjectsOfType<engine::ui::Canvas>())
        if (canvas->isRootCanvas()) {
            const auto* rect = dynamic_cast<engine::ui::RectTransform*>(&canvas->transform());
            if (rect && rect->rect().width > 0)
                pixelsPerUnit = static_cast<float>(camera->pixelWidth()) / rect->rect().width;
            // The first root canvas settles the scale; if its width is unusable, the factor stays
            // 1.
            break;
        }
    // Twice the orthographic size is the view height in world units. A 1920 by 1080 camera of size
    // 5.4 with a root canvas 1280 wide gives 1.5 * 10.8 / 1080 = 0.015, so a default frame is 0.3
    // wide.
    return pixelsPerUnit * camera->orthographicSize * 2 / static_cast<float>(camera->pixelHeight());
}

void PointDownMarkDrawer::Draw(glm::vec3 p) {
    const float u = CanvasUnit();
    Draw(p, {20 * u, 20 * u});
}

void PointDownMarkDrawer::Draw(glm::vec3 p, glm::vec2 world_size) {
    SetDraw(true);
    DrawRect(p, world_size, 5 * CanvasUnit());
}

void PointDownMarkDrawer::Clear() {
    ClearAll();
    SetDraw(false);
}

} // namespace pv
