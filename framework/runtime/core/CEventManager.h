#pragma once

// Synchronous publish/subscribe channels. An event is an integer value with one optional argument of any type;
// dispatch calls every handler registered for the value at once, on the calling thread, in registration order (a
// handler registered twice runs twice). Handlers registered or removed during a dispatch take effect from the next
// one. A handler that throws ends the dispatch and the exception reaches the raiser. Main thread only: other threads
// go through MainLoop first.

#include <any>
#include <cstdint>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

ENGINE_ENUM(EventManagerType, std::int32_t, App = 0, Game = 1);

/// Takes the event's argument: empty, a value (a float, a bool, a string) or a payload record; read it with
/// std::any_cast.
using EventHandler = engine::Delegate<void(const std::any&)>;

/// One channel.
class CEventManager {
public:
    /// A dead or empty handler adds nothing.
    void RegistEvent(int eventType, EventHandler handler);
    void DispatchEvent(int eventType, const std::any& values);
    /// Takes out the last occurrence of an equal handler.
    void RemoveEvent(int eventType, const EventHandler& handler);
    /// Empties that one value.
    void RemoveAllEvent(int eventType);

    std::size_t HandlerCount(int eventType) const;

private:
    std::map<int, engine::DelegateList<void(const std::any&)>> m_EventHandlers;
};

/// Owns the channels, one per EventManagerType, made when it is first used.
class CEventManagerCtrl : public Singleton<CEventManagerCtrl> {
public:
    /// Null for a selector without a channel.
    CEventManager* GetEventManager(EventManagerType type);

    void RegistEvent(EventManagerType type, int eventType, EventHandler handler);
    void DispatchEvent(EventManagerType type, int eventType, const std::any& values);
    void RemoveEvent(EventManagerType type, int eventType, const EventHandler& handler);
    void ClearAllHandlers(EventManagerType type, int eventType);

protected:
    void OnInit() override;

private:
    std::map<EventManagerType, CEventManager> m_EventManagers;
};

/// A book of registrations per owner class, so that a window drops all of its registrations with one call. The key is
/// the class, not the instance: two live objects of one class share one book. Subclasses say which channel they
/// register on.
class CEventCtrl {
public:
    virtual ~CEventCtrl() = default;

    template <class T>
    void RegistEventTemplate(int eventType, EventHandler handler) {
        Regist(typeid(T), eventType, std::move(handler));
    }
    /// False when T never registered an equal handler for the value (or the channel is missing).
    template <class T>
    bool RemoveEventTemplate(int eventType, const EventHandler& handler) {
        return Remove(typeid(T), eventType, handler);
    }
    /// Removes every registration of T from the channel, one removal per occurrence, and drops T's book. False when T
    /// has no book or an empty one, or the channel is missing (the book is dropped all the same).
    template <class T>
    bool RemoveAllEvent() {
        return RemoveAll(typeid(T));
    }

    /// The channel this book registers on; none in the base.
    virtual CEventManager* GetEventManager() { return nullptr; }

private:
    using Book = std::vector<std::pair<int, std::vector<EventHandler>>>;

    void Regist(std::type_index owner, int eventType, EventHandler handler);
    bool Remove(std::type_index owner, int eventType, const EventHandler& handler);
    bool RemoveAll(std::type_index owner);

    std::map<std::type_index, Book> m_Dic;
};

} // namespace pv
