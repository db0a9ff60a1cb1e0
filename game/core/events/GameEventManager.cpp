/*
 * Forwards each static call to the shared CEventManagerCtrl, with the channel fixed to Game and
 * the event cast to its number. The two controllers only choose the channel on which their
 * per-owner registrations work.
 */
#include "game/core/events/GameEventManager.h"

namespace pv {

void GameEventManager::RegistEvent(GameEventType eventType, EventHandler handler) {
    CEventManagerCtrl::Instance().RegistEvent(EventManagerType::Game, static_cast<int>(eventType), std::move(handler));
}

void GameEventManager::DispatchEvent(GameEventType eventType, const std::any& values) {
    CEventManagerCtrl::Instance().DispatchEvent(EventManagerType::Game, static_cast<int>(eventType), values);
}

void GameEventManager::RemoveEvent(GameEventType eventType, const EventHandler& handler) {
    CEventManagerCtrl::Instance().RemoveEvent(EventManagerType::Game, static_cast<int>(eventType), handler);
}

void GameEventManager::ClearAllHandlers(GameEventType eventType) {
    CEventManagerCtrl::Instance().ClearAllHandlers(EventManagerType::Game, static_cast<int>(eventType));
}

CEventManager* GameEvetnCtrl::GetEventManager() {
    return CEventManagerCtrl::Instance().GetEventManager(EventManagerType::Game);
}

// Event numbers are plain ints by this point, so returning the wrong channel here would still
// compile and would mix app events with game events.
CEventManager* AppEvetnCtrl::GetEventManager() {
    return CEventManagerCtrl::Instance().GetEventManager(EventManagerType::App);
}

} // namespace pv
