#pragma once

// The registry that makes shutdown ordered. Long-lived services register when they are created; Shutdown() then
//   1. stops every routine,
//   2. stops and joins the worker threads (their stoppers, newest first),
//   3. destroys the instances in reverse creation order,
//   4. runs the resets (the scene empties its world, the clocks go back to zero) and frees what waited for the end of
//      the frame,
// after which a fresh game can boot in the same process (tests do). A singleton stores its instance in a static
// pointer before its OnInit runs, so OnInit may read Instance, and registers once OnInit has returned, so that the
// singletons its OnInit created are destroyed after it. `destroy` deletes it and clears that pointer again.
// Add and Remove may be called from any thread; Shutdown runs on the main thread.

#include <functional>

namespace engine {

class Singletons {
public:
    /// Registers an instance; `destroy` deletes it and clears the static that held it.
    static void Add(const void* instance, std::function<void()> destroy);
    /// Forgets an instance that went away by other means (a component singleton whose object was destroyed).
    static void Remove(const void* instance);
    static bool Contains(const void* instance);

    /// A worker thread's stop-and-join, run before any instance is destroyed; the id removes it again.
    static int AddThreadStopper(std::function<void()> stop);
    static void RemoveThreadStopper(int id);

    /// Run at every shutdown after the instances are gone, in the order added; kept across shutdowns.
    static void AddReset(std::function<void()> reset);

    static void Shutdown();
};

} // namespace engine
