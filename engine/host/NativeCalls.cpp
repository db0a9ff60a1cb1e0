/*
 * Keeps two tables by name, handlers that answer a call at once and receivers that get messages
 * later, and a queue that feeds the receivers. Call runs its handler on the caller's stack; Send
 * only appends to the queue, and Deliver looks each receiver up when it empties it. The lock
 * guards the queue alone, so the tables must stay on the main thread while Send may run anywhere.
 */
#include "engine/host/NativeCalls.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Message {
    std::string receiver, method, message;
};

// The transparent comparison lets lookups take a string_view without building a string.
std::map<std::string, NativeCalls::Handler, std::less<>> s_Handlers;
std::map<std::string, NativeCalls::Receiver, std::less<>> s_Receivers;
std::mutex s_QueueLock;
std::vector<Message> s_Queue;

} // namespace

void NativeCalls::Register(std::string name, Handler handler) {
    s_Handlers[std::move(name)] = std::move(handler);
}

void NativeCalls::Unregister(std::string_view name) {
    if (const auto found = s_Handlers.find(name); found != s_Handlers.end()) s_Handlers.erase(found);
}

bool NativeCalls::Has(std::string_view name) {
    return s_Handlers.contains(name);
}

std::string NativeCalls::Call(std::string_view name, std::string_view argument) {
    const auto found = s_Handlers.find(name);
    if (found == s_Handlers.end() || !found->second) {
        Log::Error("Native call '{}' has no handler", name);
        return {};
    }
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = found->second;
    return handler(argument);
}

void NativeCalls::AddReceiver(std::string name, Receiver receiver) {
    s_Receivers[std::move(name)] = std::move(receiver);
}

void NativeCalls::RemoveReceiver(std::string_view name) {
    if (const auto found = s_Receivers.find(name); found != s_Receivers.end()) s_Receivers.erase(found);
}

void NativeCalls::Send(std::string receiver, std::string method, std::string message) {
    const std::lock_guard lock(s_QueueLock);
    s_Queue.push_back({std::move(receiver), std::move(method), std::move(message)});
}

void NativeCalls::Deliver() {
    std::vector<Message> messages;
    {
        // The lock covers only the swap, so a receiver may call Send without deadlock; what it
        // sends waits for the next Deliver.
        const std::lock_guard lock(s_QueueLock);
        messages.swap(s_Queue);
    }
    for (const Message& message : messages) {
        const auto found = s_Receivers.find(message.receiver);
        if (found == s_Receivers.end()) {
            Log::Error("Native message {}.{} has no receiver", message.receiver, message.method);
            continue;
        }
        // Copied, so a receiver that removes or replaces its own entry does not destroy the
        // delegate that is running.
        const Receiver receiver = found->second;
        receiver(message.method, message.message);
    }
}

void NativeCalls::Reset() {
    s_Handlers.clear();
    s_Receivers.clear();
    const std::lock_guard lock(s_QueueLock);
    s_Queue.clear();
}

} // namespace engine
