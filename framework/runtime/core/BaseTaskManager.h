#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/scene/Component.h"
#include "framework/runtime/core/Task.h"

namespace pv {

/// Owns one worker thread that runs queued tasks one at a time, and hands each finished task back to the main thread,
/// where its OnFinish runs during the manager's Update. The worker starts with the first task, sleeps on a condition
/// while there is nothing to do, and is stopped and joined when the manager is destroyed or the game shuts down;
/// tasks still queued then never run. Subclasses publish themselves in a static Instance of their own from Awake and
/// clear it in OnDestroy, calling this base's in both.
class BaseTaskManager : public engine::Component {
public:
    using Action = std::function<void()>;

    /// Wraps two actions: Run calls the first; OnFinish disposes the task and then calls the second.
    class GenericTask : public Task {
    public:
        GenericTask(Action onRun, Action onFinish) : m_OnRun(std::move(onRun)), m_OnFinish(std::move(onFinish)) {}
        void Start() override {}
        void Run() override;
        void OnFinish(float costTime) override;
        void Dispose() override;

    private:
        Action m_OnRun;
        Action m_OnFinish;
    };

    ~BaseTaskManager() override;

    /// Main thread (any thread may call). A null task is ignored.
    void AddTask(std::shared_ptr<Task> task);
    /// Without onRun, nothing; onFinish may be empty.
    void AddTask(Action onRun, Action onFinish = {});
    /// Any thread: runs the action on the main thread in the next Update.
    void DispatchMainLoop(Action action);

    int GetTaskQueueCount() const;
    /// Empty while the worker is idle.
    std::string GetCurrentRunningTaskName() const;
    bool IsWorkerRunning() const { return m_Start.load(); }
    /// Whether a task is queued or running, or a finished one waits for its OnFinish. While any manager has work,
    /// `engine::BackgroundWork::Any` is true.
    bool HasWork() const;

protected:
    /// Marks the object to survive scene changes.
    void Awake() override;
    /// Stops the worker (the running task is force-stopped and finishes its Run) and joins it.
    void OnDestroy() override;
    /// Drains the completion queue; completions queued meanwhile on the main thread run in the same drain.
    void Update() override;
    /// The worker's name (at most 15 characters reach the system); empty leaves it unnamed.
    virtual std::string GetThreadName() const { return {}; }

private:
    void CheckInit();
    void WorkerLoop();
    void StopWorker();
    void ForgetBusyQuery();

    mutable std::mutex m_MainLoopQueueLock;
    std::deque<Action> m_MainDispatchQueue;
    mutable std::mutex m_TaskQueueLock;
    std::condition_variable m_TaskAdded;
    std::deque<std::shared_ptr<Task>> m_TaskQueue;
    std::shared_ptr<Task> m_CurrentRunningTask;
    std::string m_CurrentRunningTaskName;
    std::thread m_RunThread;
    std::atomic<bool> m_Start = false;
    bool m_IsInit = false;
    int m_ThreadStopper = 0;
    int m_BusyQuery = 0;
    int m_SettlingQuery = 0;
};

} // namespace pv
