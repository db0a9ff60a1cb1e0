#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Delegate.h"

namespace pv {

/// A unit of background work. Its owner makes it (as a shared_ptr), queues it on a task manager, usually in Start;
/// Run works on the manager's worker thread; OnFinish completes it on the main thread. A force-stopped task still
/// runs to the end and still finishes; only onComplete is skipped. A Run that throws is logged and the task finishes
/// all the same, with IsFailed set.
class Task {
public:
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task() = default;

    /// The class name, known once the task is queued (a constructor cannot see the class it is part of).
    virtual std::string Name() const;

    /// Called by the owner; the tasks of the game queue themselves here.
    virtual void Start() = 0;
    /// The work, on the worker thread.
    virtual void Run() = 0;
    /// Main thread: stores the cost, marks the task completed and, unless it was force-stopped, calls onComplete.
    /// Subclasses call this base.
    virtual void OnFinish(float costTime);
    /// Clears onComplete and marks the task disposed.
    virtual void Dispose();
    /// Any thread: onComplete will not be called. A Run in progress goes on.
    virtual void ForceStop();

    /// -1 until the task finished; the managers do not measure it, so it stays -1.
    float CostTime() const { return m_CostTime; }
    bool IsCompleted() const { return m_IsCompleted; }
    bool IsDisposed() const { return m_IsDisposed; }
    bool IsForceStopped() const;
    /// Run ended with an exception; FailureText holds its message. Read on the main thread after OnFinish.
    bool IsFailed() const { return m_IsFailed; }
    const std::string& FailureText() const { return m_FailureText; }

    /// Set by the owner; called on the main thread.
    engine::Delegate<void(Task&)> onComplete;

protected:
    std::string m_Name;

private:
    friend class BaseTaskManager;
    void NameFromClass();
    void MarkFailed(std::string text);

    float m_CostTime = -1;
    bool m_IsCompleted = false;
    bool m_IsDisposed = false;
    bool m_IsFailed = false;
    std::string m_FailureText;
    mutable std::mutex m_Lock_ForceStop;
    bool m_IsForceStop = false;
};

} // namespace pv
