/*
 * Keeps three lists behind one lock: instances with the calls that destroy them, stoppers for
 * worker threads, and resets. Shutdown empties the first two from the back and runs each call
 * after releasing the lock, so that the call can use the registry itself. Resets are copied
 * instead of taken, so they run again at the next shutdown.
 */
#include "engine/core/Singletons.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::vector<std::pair<const void*, std::function<void()>>> instances;
    std::vector<std::pair<int, std::function<void()>>> stoppers;
    std::vector<std::function<void()>> resets;
    int nextStopper = 1;
};

Registry& TheRegistry() {
    // Built on first use, so registering works even from a static initializer in another source
    // file.
    static Registry registry;
    return registry;
}

// Takes the newest entry out of a list under the lock, so that the call runs without it.
template <class List>
bool PopNewest(List& list, typename List::value_type& out) {
    std::lock_guard lock(TheRegistry().mutex);
    if (list.empty()) return false;
    // The assignment destroys the callable popped before while the lock is held; if its captures
    // call back into the registry, the recursive mutex lets them through.
    out = std::move(list.back());
    list.pop_back();
    return true;
}

} // namespace

void Singletons::Add(const void* instance, std::function<void()> destroy) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.instances.emplace_back(instance, std::move(destroy));
}

void Singletons::Remove(const void* instance) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.instances, [instance](const auto& entry) { return entry.first == instance; });
}

bool Singletons::Contains(const void* instance) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return std::ranges::any_of(registry.instances, [instance](const auto& entry) { return entry.first == instance; });
}

int Singletons::AddThreadStopper(std::function<void()> stop) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.stoppers.emplace_back(registry.nextStopper, std::move(stop));
    // Ids count up from 1 and are not reused after a shutdown, so removing with an old id matches
    // nothing.
    return registry.nextStopper++;
}

void Singletons::RemoveThreadStopper(int id) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.stoppers, [id](const auto& entry) { return entry.first == id; });
}

void Singletons::AddReset(std::function<void()> reset) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.resets.push_back(std::move(reset));
}

void Singletons::Shutdown() {
    Registry& registry = TheRegistry();
    Routines::StopAll();
    std::pair<int, std::function<void()>> stopper;
    while (PopNewest(registry.stoppers, stopper))
        stopper.second();
    // Destructors may create or register more; they are destroyed too.
    std::pair<const void*, std::function<void()>> instance;
    while (PopNewest(registry.instances, instance))
        instance.second();
    std::vector<std::function<void()>> resets;
    {
        // Copied under the lock, because a reset that calls AddReset could reallocate the list
        // during the loop; its addition waits for the next shutdown.
        std::lock_guard lock(registry.mutex);
        resets = registry.resets;
    }
    for (auto& reset : resets)
        reset();
    // Ends routines that the stoppers, destructors or resets may have started.
    Routines::StopAll();
    FlushReleased();
    Time::Reset();
}

} // namespace engine
