#include "game/paint/view/PaintControllerViewHost.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/util/GameUtil.h"
#include "game/paint/control/PaintController.h"

namespace pv {

namespace {

PaintController* Controller() {
    return PaintController::InstanceNotAutoCreate();
}

// Stands in for the controller's object while there is none, so that callers always get a transform.
engine::Transform& Placeholder() {
    static engine::Object* object = nullptr;
    static engine::Handle<engine::Object> alive;
    // The handle tells whether the object still exists, so a placeholder that was destroyed is
    // created again on the next call. Keeping it across scene loads makes that rare.
    if (!alive) {
        object = engine::Object::Create("[PaintViewOrigin]");
        engine::DontDestroyOnLoad(object);
        alive = engine::Handle<engine::Object>(object);
    }
    return alive->transform();
}

} // namespace

PaintControllerViewHost& PaintControllerViewHost::Shared() {
    static PaintControllerViewHost host;
    return host;
}

bool PaintControllerViewHost::IsPaintReady() const {
    const auto* controller = Controller();
    return controller && controller->CurrentState() == PaintController::State::Ready;
}

bool PaintControllerViewHost::IsPaintReadyOrFinished() const {
    const auto* controller = Controller();
    return controller && (controller->CurrentState() == PaintController::State::Ready ||
                          controller->CurrentState() == PaintController::State::Finished);
}

PaintSizeType PaintControllerViewHost::CurrentPaintSizeType() const {
    const auto* controller = Controller();
    return controller ? controller->CurrentPaintSizeType() : PaintSizeType::_1_1;
}

glm::vec2 PaintControllerViewHost::RendererSize() const {
    const auto* controller = Controller();
    // The fallback size is not zero, so scales derived from it stay usable: a picture 1000 pixels
    // wide gets 0.01 units per pixel.
    return controller ? controller->RendererSize() : glm::vec2(10, 10);
}

bool PaintControllerViewHost::IsUseAPScene() const {
    const auto* controller = Controller();
    return controller && controller->IsUseAPScene();
}

engine::Transform& PaintControllerViewHost::PaintTransform() const {
    auto* controller = Controller();
    return controller ? controller->transform() : Placeholder();
}

glm::vec3 PaintControllerViewHost::ScreenPosToWorldPos(glm::vec2 screenPos) const {
    const auto* controller = Controller();
    return controller ? controller->ScreenPosToWorldPos(screenPos) : glm::vec3(0);
}

glm::vec3 PaintControllerViewHost::GridPosToWorldPos(int gx, int gy) const {
    const auto* controller = Controller();
    return controller ? controller->GridPosToWorldPos(gx, gy) : glm::vec3(0);
}

bool PaintControllerViewHost::CanFocusRoom() const {
    const auto* controller = Controller();
    return controller && controller->CanFocusRoom();
}

bool PaintControllerViewHost::FocusRoom(const Room& room, std::function<void(bool)> onFinish) {
    auto* controller = Controller();
    if (!controller) {
        // With no controller the callback runs at once, before this returns, so a caller waiting
        // for the end of the focus is not left hanging. An empty callback is allowed here.
        if (onFinish) onFinish(false);
        return false;
    }
    return controller->FocusRoom(room, std::move(onFinish));
}

std::shared_ptr<IPaintRuntimeData> PaintControllerViewHost::RuntimeData() const {
    const auto* controller = Controller();
    // Null while there is no controller, so callers must check. The shared pointer keeps the data
    // alive for as long as the caller holds it.
    return controller ? controller->GetCurrentRuntimeData() : nullptr;
}

std::shared_ptr<const PaintTextureData> PaintControllerViewHost::TextureData() const {
    const auto* controller = Controller();
    return controller ? controller->GetCurrentPaintTextureData() : nullptr;
}

bool PaintControllerViewHost::IsPad() const {
    return GameUtil::IsPad();
}

} // namespace pv
