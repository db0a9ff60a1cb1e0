/*
 * Forwards each call to the shared event manager under the App channel, keyed by the event type's
 * integer value, so registering, dispatching and removing an event meet on the same key.
 */
#include "framework/runtime/core/AppEventManager.h"

namespace pv {

void AppEventManager::RegistEvent(AppEventType eventType, EventHandler handler) {
    CEventManagerCtrl::Instance().RegistEvent(EventManagerType::App, static_cast<int>(eventType), std::move(handler));
}

// A caller that passes no values dispatches an empty std::any.
void AppEventManager::DispatchEvent(AppEventType eventType, const std::any& values) {
    CEventManagerCtrl::Instance().DispatchEvent(EventManagerType::App, static_cast<int>(eventType), values);
}

void AppEventManager::RemoveEvent(AppEventType eventType, const EventHandler& handler) {
    CEventManagerCtrl::Instance().RemoveEvent(EventManagerType::App, static_cast<int>(eventType), handler);
}

void AppEventManager::ClearAllHandlers(AppEventType eventType) {
    CEventManagerCtrl::Instance().ClearAllHandlers(EventManagerType::App, static_cast<int>(eventType));
}

} // namespace pv
