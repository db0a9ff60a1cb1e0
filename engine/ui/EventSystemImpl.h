/*
 * Finds the object that handles a pointer event and calls its handlers: ExecuteHierarchy picks the
 * target with GetEventHandler and hands it to Execute, which calls the handlers of that one
 * object.
 */
#pragma once

// The templates of ExecuteEvents; included by EventSystem.h.

#include "engine/scene/Object.h"

namespace engine::ui {

template <class Handler>
bool ExecuteEvents::Execute(Object* object, PointerEventData& data, Function<Handler> function) {
    if (!object || !object->activeInHierarchy()) return false;
    bool handled = false;
    Handle<Object> alive(object);
    for (Handler* handler : object->GetComponents<Handler>()) {
        auto* component = dynamic_cast<Component*>(handler);
        // Checked anew before each call, since an earlier handler may have destroyed the object or
        // disabled a component further along the list.
        if (!alive || !component || !component->IsAlive() || !component->isActiveAndEnabled()) continue;
        (handler->*function)(data);
        handled = true;
    }
    return handled;
}

template <class Handler>
Object* ExecuteEvents::GetEventHandler(Object* object) {
    for (Transform* at = object ? &object->transform() : nullptr; at; at = at->parent()) {
        for (Handler* handler : at->gameObject().GetComponents<Handler>()) {
            auto* component = dynamic_cast<Component*>(handler);
            if (component && component->isActiveAndEnabled()) return &at->gameObject();
        }
    }
    return nullptr;
}

template <class Handler>
Object* ExecuteEvents::ExecuteHierarchy(Object* object, PointerEventData& data, Function<Handler> function) {
    Object* target = GetEventHandler<Handler>(object);
    if (target) Execute<Handler>(target, data, function);
    // Null only when no handler was found, which Press relies on to fall back to a click handler.
    return target;
}

} // namespace engine::ui
