/*
 * Delivers integer-valued events to registered handlers through separate channels. CEventManager
 * holds the handler lists of one channel, CEventManagerCtrl picks the channel by its selector, and
 * CEventCtrl notes in a book per owner class what it registered. A registration through CEventCtrl
 * thus lives in two places, the book and the channel, and its removal has to take one occurrence
 * from each. Clearing a value directly on a channel does not touch the books.
 */
#include "framework/runtime/core/CEventManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace pv {

void CEventManager::RegistEvent(int eventType, EventHandler handler) {
    if (!handler) return;
    m_EventHandlers[eventType].Add(std::move(handler));
}

void CEventManager::DispatchEvent(int eventType, const std::any& values) {
    // Looked up with find, since operator[] would add an empty list for each value that is raised
    // without ever having had a handler.
    auto found = m_EventHandlers.find(eventType);
    if (found == m_EventHandlers.end() || found->second.Empty()) return;
    // A copy of the list: handlers may register or remove handlers of this very value.
    const auto handlers = found->second;
    handlers.Invoke(values);
}

void CEventManager::RemoveEvent(int eventType, const EventHandler& handler) {
    if (auto found = m_EventHandlers.find(eventType); found != m_EventHandlers.end()) found->second.Remove(handler);
}

void CEventManager::RemoveAllEvent(int eventType) {
    if (auto found = m_EventHandlers.find(eventType); found != m_EventHandlers.end()) found->second.Clear();
}

std::size_t CEventManager::HandlerCount(int eventType) const {
    auto found = m_EventHandlers.find(eventType);
    return found == m_EventHandlers.end() ? 0 : found->second.Count();
}

void CEventManagerCtrl::OnInit() {
    // operator[] creates the channel as a side effect. Nothing is added or erased afterwards, and
    // map entries do not move, so the pointers from GetEventManager stay valid as long as this
    // object lives.
    for (const auto& entry : engine::EnumEntries<EventManagerType>())
        m_EventManagers[static_cast<EventManagerType>(entry.value)];
}

CEventManager* CEventManagerCtrl::GetEventManager(EventManagerType type) {
    auto found = m_EventManagers.find(type);
    return found == m_EventManagers.end() ? nullptr : &found->second;
}

// This and the calls below quietly do nothing when the selector has no channel.
void CEventManagerCtrl::RegistEvent(EventManagerType type, int eventType, EventHandler handler) {
    if (CEventManager* manager = GetEventManager(type)) manager->RegistEvent(eventType, std::move(handler));
}

void CEventManagerCtrl::DispatchEvent(EventManagerType type, int eventType, const std::any& values) {
    if (CEventManager* manager = GetEventManager(type)) manager->DispatchEvent(eventType, values);
}

void CEventManagerCtrl::RemoveEvent(EventManagerType type, int eventType, const EventHandler& handler) {
    if (CEventManager* manager = GetEventManager(type)) manager->RemoveEvent(eventType, handler);
}

void CEventManagerCtrl::ClearAllHandlers(EventManagerType type, int eventType) {
    if (CEventManager* manager = GetEventManager(type)) manager->RemoveAllEvent(eventType);
}

void CEventCtrl::Regist(std::type_index owner, int eventType, EventHandler handler) {
    if (!handler) return;
    Book& book = m_Dic[owner];
    auto list = std::ranges::find(book, eventType, &Book::value_type::first);
    if (list == book.end()) list = book.insert(book.end(), {eventType, {}});
    // The book keeps a copy and the channel gets the original, because Remove and RemoveAll later
    // find the channel's entry by equality with the book's.
    list->second.push_back(handler);
    CEventManager* manager = GetEventManager();
    if (!manager) {
        engine::Log::Error("CEventCtrl RegistEvent Error: eventManager is null");
        return;
    }
    manager->RegistEvent(eventType, std::move(handler));
}

// The book is asked first, so a class can only take out what it registered itself; an equal
// handler registered by another class alone gives false and stays in the channel.
bool CEventCtrl::Remove(std::type_index owner, int eventType, const EventHandler& handler) {
    if (!handler) return false;
    auto book = m_Dic.find(owner);
    if (book == m_Dic.end()) return false;
    auto list = std::ranges::find(book->second, eventType, &Book::value_type::first);
    if (list == book->second.end()) return false;
    auto entry = std::ranges::find(list->second, handler);
    if (entry == list->second.end()) return false;
    // The book drops its first equal entry and the channel its last. With a, b, a in both, the
    // book becomes b, a and the channel a, b: the orders differ, but the number of each handler
    // still agrees.
    list->second.erase(entry);
    CEventManager* manager = GetEventManager();
    if (!manager) {
        engine::Log::Error("CEventCtrl RemoveEvent Error: eventManager is null");
        return false;
    }
    manager->RemoveEvent(eventType, handler);
    return true;
}

bool CEventCtrl::RemoveAll(std::type_index owner) {
    auto book = m_Dic.find(owner);
    if (book == m_Dic.end()) return false;
    if (book->second.empty()) {
        m_Dic.erase(book);
        return false;
    }
    CEventManager* manager = GetEventManager();
    if (manager) {
        // Goes handler by handler instead of emptying the value, because other classes may listen
        // to it too. If two classes each registered an equal handler once, one occurrence is left
        // for the other class.
        for (const auto& [eventType, handlers] : book->second)
            for (const EventHandler& handler : handlers)
                manager->RemoveEvent(eventType, handler);
    }
    // Erased only after the loop, which reads the handlers out of this book.
    m_Dic.erase(book);
    if (!manager) {
        engine::Log::Error("CEventCtrl RemoveEvent Error: eventManager is null");
        return false;
    }
    return true;
}

} // namespace pv
