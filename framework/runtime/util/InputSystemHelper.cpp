/*
 * Polls the touch list for taps. A successful press stores its finger id, and the release test
 * looks up that same id, so the press has to be polled first.
 */
#include "framework/runtime/util/InputSystemHelper.h"

#include "engine/ui/EventSystem.h"

namespace pv {

bool InputSystemHelper::GetClickDown() {
    const auto& touches = engine::Input::Touches();
    if (touches.size() != 1 || touches.front().phase != engine::TouchPhase::Began) return false;
    m_ClickTouchFingerId = touches.front().fingerId;
    return true;
}

bool InputSystemHelper::GetClickUp() {
    // Looking up by id rather than list position keeps the release tied to the pressing finger
    // when others land meanwhile. Null means that finger has no touch now.
    const engine::Touch* touch = engine::Input::FindTouch(m_ClickTouchFingerId);
    return touch && (touch->phase == engine::TouchPhase::Ended || touch->phase == engine::TouchPhase::Canceled);
}

glm::vec3 InputSystemHelper::GetInputMousePosition() {
    const auto& touches = engine::Input::Touches();
    if (!touches.empty()) return {touches.front().position, 0};
    return {engine::Input::PointerPosition(), 0};
}

bool InputSystemHelper::IsTouchBegan_IS(const engine::Touch& touch, bool ignoreIfOnUI) {
    // The UI is asked only for a touch that has just begun, and only when the caller wants UI
    // touches ignored.
    return touch.phase == engine::TouchPhase::Began && !(ignoreIfOnUI && IsTouchOnUI_IS(touch));
}

bool InputSystemHelper::IsTouchAvailable_IS(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Moved ||
           touch.phase == engine::TouchPhase::Stationary;
}

bool InputSystemHelper::IsTouchOnUI_IS(const engine::Touch& touch) {
    return engine::ui::EventSystem::IsPointerOverGameObject(touch.fingerId);
}

} // namespace pv
