#pragma once

#include <any>

#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventType.h"

namespace pv {

/// The game channel. Dispatch is synchronous and runs the handlers in registration order; a handler that throws ends
/// the dispatch and the exception reaches the raiser. Main thread only.
struct GameEventManager {
    static void RegistEvent(GameEventType eventType, EventHandler handler);
    static void DispatchEvent(GameEventType eventType, const std::any& values = {});
    static void RemoveEvent(GameEventType eventType, const EventHandler& handler);
    static void ClearAllHandlers(GameEventType eventType);
};

/// Registrations on the game channel booked per owner class, so that a window drops all of its own with
/// RemoveAllEvent<T>(). Handlers registered straight on GameEventManager are not in the book and stay.
class GameEvetnCtrl : public CEventCtrl, public Singleton<GameEvetnCtrl> {
public:
    using Singleton<GameEvetnCtrl>::Instance;

    template <class T>
    void RegistEvent(GameEventType type, EventHandler handler) {
        RegistEventTemplate<T>(static_cast<int>(type), std::move(handler));
    }
    template <class T>
    void RemoveEvent(GameEventType type, const EventHandler& handler) {
        RemoveEventTemplate<T>(static_cast<int>(type), handler);
    }

    CEventManager* GetEventManager() override;
};

/// The same book on the app channel.
class AppEvetnCtrl : public CEventCtrl, public Singleton<AppEvetnCtrl> {
public:
    using Singleton<AppEvetnCtrl>::Instance;

    template <class T>
    void RegistEvent(AppEventType type, EventHandler handler) {
        RegistEventTemplate<T>(static_cast<int>(type), std::move(handler));
    }
    template <class T>
    void RemoveEvent(AppEventType type, const EventHandler& handler) {
        RemoveEventTemplate<T>(static_cast<int>(type), handler);
    }

    CEventManager* GetEventManager() override;
};

} // namespace pv
