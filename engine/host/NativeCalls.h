#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

/// The registry through which the game calls the device side by name, and the device side answers with messages that
/// reach their receivers on the main thread.
///
///     NativeCalls::Register("isTablet", [](std::string_view) { return std::string("false"); });   // device side
///     std::string tablet = NativeCalls::Call("isTablet");                                           // game side
///     NativeCalls::AddReceiver("NativeReceiver", Delegate<void(std::string_view, std::string_view)>(...));
///     NativeCalls::Send("NativeReceiver", "OnShareResult", "{\"ok\":true}");                       // any thread
class NativeCalls {
public:
    /// Answers a call with text (often JSON); "" when the call has no answer.
    using Handler = std::function<std::string(std::string_view argument)>;
    /// Takes a method name and its message.
    using Receiver = Delegate<void(std::string_view method, std::string_view message)>;

    /// Main thread. Replaces a handler of the same name.
    static void Register(std::string name, Handler handler);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);
    /// Runs the handler now, on the calling (main) thread. An unknown name is logged and answers "".
    static std::string Call(std::string_view name, std::string_view argument = {});

    /// Main thread. A receiver is skipped once its owner is gone.
    static void AddReceiver(std::string name, Receiver receiver);
    static void RemoveReceiver(std::string_view name);
    /// Any thread: queues a message for the receiver of that name, delivered by the next Deliver.
    static void Send(std::string receiver, std::string method, std::string message);
    /// Main thread, once a frame (the host's input phase): hands every queued message to its receiver, in the order
    /// they were sent. A message for a receiver that is not there is logged and dropped.
    static void Deliver();
    /// Forgets every handler, receiver and message (a fresh game in a test).
    static void Reset();
};

} // namespace engine
