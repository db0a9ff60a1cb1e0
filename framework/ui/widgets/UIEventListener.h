/*
 * Lets code react to pointer input on an object without writing a component of its own: obtain the
 * listener through Get, then assign the callbacks of interest. Because Get returns the listener
 * already present, all users of one object share the same set of callbacks.
 */
#pragma once

// Forwards the pointer events of its object to callbacks; each is skipped while unset. Main thread only.

#include "engine/core/Delegate.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Object;
}

namespace pv {

// Each handler interface listed here is matched by one override below, so a new kind of event
// needs the interface, an override and a callback.
class UIEventListener : public engine::Component,
                        public engine::ui::IPointerClickHandler,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IEndDragHandler {
public:
    using PointerEvent = engine::ui::PointerEventData;
    engine::Delegate<void(engine::Object*, PointerEvent&)> onClick;
    // The flag is true on pointer down and false on pointer up.
    engine::Delegate<void(engine::Object*, bool, PointerEvent&)> onPress;
    // The flag is true when the pointer enters and false when it leaves.
    engine::Delegate<void(engine::Object*, bool, PointerEvent&)> onHover;
    engine::Delegate<void(engine::Object*, PointerEvent&)> onBeginDrag;
    engine::Delegate<void(engine::Object*, PointerEvent&)> onEndDrag;
    engine::Delegate<void(engine::Object*, PointerEvent&)> onDrag;

    /// The listener on the object, added when missing; null for a missing object.
    static UIEventListener* Get(engine::Object* object);

    void OnPointerClick(PointerEvent& data) override;
    void OnPointerDown(PointerEvent& data) override;
    void OnPointerUp(PointerEvent& data) override;
    void OnPointerEnter(PointerEvent& data) override;
    void OnPointerExit(PointerEvent& data) override;
    void OnBeginDrag(PointerEvent& data) override;
    void OnDrag(PointerEvent& data) override;
    void OnEndDrag(PointerEvent& data) override;
};

} // namespace pv
