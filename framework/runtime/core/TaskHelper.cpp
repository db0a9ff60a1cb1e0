/*
 * Runs actions on a small pool of worker threads, forwards others to the main-thread queue, and
 * disposes tasks once they complete. The pool starts its threads with the first posted action, and
 * again with the first one after a stop. One mutex guards the work list, the thread list and the
 * count of unfinished actions, which also tells a stepped run whether to wait.
 */
#include "framework/runtime/core/TaskHelper.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/core/MainLoop.h"

namespace pv {
namespace {

class ThreadPool {
public:
    // Joined here too, for a process that ends without a shutdown.
    ~ThreadPool() { Stop(); }

    void Post(TaskHelper::Action action) {
        {
            std::lock_guard lock(m_Lock);
            if (m_Threads.empty()) StartLocked();
            // Counts queued and running actions alike; a worker lowers it only after its action
            // has ended.
            ++m_Unfinished;
            m_Work.push_back(std::move(action));
        }
        m_Wake.notify_one();
    }

private:
    void StartLocked() {
        m_Stopping = false;
        // hardware_concurrency may return 0 when unknown, which gives 2 threads; 16 cores give 4.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (unsigned i = 0; i < count; ++i)
            m_Threads.emplace_back([this] { Loop(); });
        m_Stopper = engine::Singletons::AddThreadStopper([this] { Stop(); });
        // A stepped run waits for the pool's actions before each frame (what they hand back waits in MainLoop).
        if (!m_SettlingQuery)
            m_SettlingQuery = engine::BackgroundWork::AddSettling([this] {
                std::lock_guard lock(m_Lock);
                return m_Unfinished > 0;
            });
    }

    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_Lock);
            m_Stopping = true;
            // Only the dropped actions are subtracted, since running ones still count themselves
            // down in Loop. With 5 unfinished and 3 of them queued, 2 remain.
            m_Unfinished -= static_cast<int>(m_Work.size());
            m_Work.clear();
            // Swapped out so that the joins happen without the lock, which the workers need in
            // order to leave Loop. A second Stop finds no threads to join.
            threads.swap(m_Threads);
        }
        m_Wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    void Loop() {
        while (true) {
            TaskHelper::Action action;
            {
                std::unique_lock lock(m_Lock);
                // The predicate covers spurious wakeups and a notification sent before this thread
                // began to wait.
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Work.empty(); });
                if (m_Stopping) return;
                action = std::move(m_Work.front());
                m_Work.pop_front();
            }
            // An exception that left the thread function would terminate the process.
            try {
                action();
            } catch (const std::exception& error) {
                engine::Log::Error("a pool action failed: {}", error.what());
            } catch (...) {
                engine::Log::Error("a pool action threw something that is not an exception");
            }
            {
                std::lock_guard lock(m_Lock);
                --m_Unfinished;
            }
            // Comes after the count has dropped, so that a settling query made in response sees
            // the new value.
            engine::BackgroundWork::Notify();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<TaskHelper::Action> m_Work;
    std::vector<std::thread> m_Threads;
    bool m_Stopping = false;
    int m_Stopper = 0;
    int m_Unfinished = 0;
    int m_SettlingQuery = 0;
};

ThreadPool& Pool() {
    static ThreadPool pool;
    return pool;
}

// The by-value shared_ptr keeps the task alive while this waits. Completion is checked every
// second frame: a task that completes in frame 3 after the start is disposed in frame 4, and one
// already complete is disposed inside the starting call.
engine::Routine DisposeWhenCompleted(std::shared_ptr<Task> task, engine::Delegate<void()> onDispose) {
    while (!task->IsCompleted()) {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
    }
    task->Dispose();
    onDispose();
}

} // namespace

void TaskHelper::DispatchThread(Action action) {
    if (action) Pool().Post(std::move(action));
}

void TaskHelper::DispatchMainQueue(Action action) {
    if (action) MainLoop::DispatchMainQueue(std::move(action));
}

void TaskExtension::DisposeOnComplete(std::shared_ptr<Task> task, engine::Delegate<void()> onDispose) {
    if (!task) return;
    CoroutineController::DoCoroutine(DisposeWhenCompleted(std::move(task), std::move(onDispose)));
}

} // namespace pv
