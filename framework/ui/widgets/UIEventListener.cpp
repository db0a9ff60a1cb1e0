/*
 * Hands each pointer event to its matching callback together with the object it happened on. Down
 * and up share onPress, and enter and exit share onHover, told apart by a true or false flag.
 */
#include "framework/ui/widgets/UIEventListener.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIEventListener);

// Reuses an existing listener, so repeated calls for one object do not stack components. The
// result must be checked, since a null or no longer living object yields null.
UIEventListener* UIEventListener::Get(engine::Object* object) {
    if (!object || !object->IsAlive()) return nullptr;
    if (auto* found = object->GetComponent<UIEventListener>()) return found;
    return object->AddComponent<UIEventListener>();
}

void UIEventListener::OnPointerClick(PointerEvent& data) {
    if (onClick) onClick(&gameObject(), data);
}
void UIEventListener::OnPointerDown(PointerEvent& data) {
    if (onPress) onPress(&gameObject(), true, data);
}
void UIEventListener::OnPointerUp(PointerEvent& data) {
    if (onPress) onPress(&gameObject(), false, data);
}
void UIEventListener::OnPointerEnter(PointerEvent& data) {
    if (onHover) onHover(&gameObject(), true, data);
}
void UIEventListener::OnPointerExit(PointerEvent& data) {
    if (onHover) onHover(&gameObject(), false, data);
}
void UIEventListener::OnBeginDrag(PointerEvent& data) {
    if (onBeginDrag) onBeginDrag(&gameObject(), data);
}
void UIEventListener::OnDrag(PointerEvent& data) {
    if (onDrag) onDrag(&gameObject(), data);
}
void UIEventListener::OnEndDrag(PointerEvent& data) {
    if (onEndDrag) onEndDrag(&gameObject(), data);
}

} // namespace pv
