/*
 * Actions from other threads collect in one process-wide queue, and Update takes the whole queue
 * each frame and runs it on the main thread. A mutex guards the list, while an atomic flag lets
 * frames without work skip the lock.
 */
#include "framework/runtime/core/MainLoop.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"

namespace pv {
namespace {

struct Queue {
    std::mutex lock;
    std::vector<MainLoop::Action> actions;
    // Read every frame without the lock; set under it.
    std::atomic<bool> empty = true;
};

Queue& TheQueue() {
    static Queue queue;
    // Registered once, with the first use of the queue, whichever thread that is.
    static const bool resetRegistered = (engine::Singletons::AddReset([] {
                                             std::lock_guard lock(queue.lock);
                                             queue.actions.clear();
                                             queue.empty = true;
                                         }),
                                         true);
    (void)resetRegistered;
    return queue;
}

} // namespace

void MainLoop::Enqueue(Action function) {
    DispatchMainQueue(std::move(function));
}

void MainLoop::DispatchMainQueue(Action action) {
    if (!action) return;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.lock);
    queue.actions.push_back(std::move(action));
    queue.empty.store(false);
}

std::size_t MainLoop::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.lock);
    return queue.actions.size();
}

void MainLoop::OnInit() {
    // Creates the queue and registers its reset even if nothing has been queued yet.
    TheQueue();
}

void MainLoop::Update() {
    Queue& queue = TheQueue();
    // An action queued just after this check is not lost: the flag stays false and the next frame
    // takes it.
    if (queue.empty.load()) return;
    std::vector<Action> batch;
    {
        std::lock_guard lock(queue.lock);
        // The batch runs outside the lock, so an action may queue another without deadlocking on
        // the non-recursive mutex. If A and B are taken and A queues C, B still runs now and C
        // next frame.
        batch.swap(queue.actions);
        queue.empty.store(true);
    }
    for (Action& action : batch) {
        try {
            action();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        } catch (...) {
            engine::Log::Error("MainLoop: an action threw something that is not an exception");
        }
    }
}

} // namespace pv
