/*
 * Runs queued tasks one after another on a worker thread and brings their completions back to the
 * main thread. AddTask starts the worker if there is none and wakes it; WorkerLoop takes the
 * oldest task, runs it and posts its OnFinish through DispatchMainLoop; Update drains those posts.
 * Each of the two queues has its own lock, and the worker and Update hold neither while they run a
 * task or a completion. StopWorker ends the worker, and a later AddTask starts a new one.
 */
#include "framework/runtime/core/BaseTaskManager.h"

#include <exception>

#include <pthread.h>

#include "engine/core/Assert.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/scene/Object.h"

namespace pv {

void BaseTaskManager::GenericTask::Run() {
    if (m_OnRun) m_OnRun();
}

// The finishing action is moved out first because Dispose empties m_OnFinish. It is called last,
// when the task has already let go of both actions.
void BaseTaskManager::GenericTask::OnFinish(float costTime) {
    Task::OnFinish(costTime);
    Action finish = std::move(m_OnFinish);
    Dispose();
    if (finish) finish();
}

void BaseTaskManager::GenericTask::Dispose() {
    Task::Dispose();
    m_OnRun = nullptr;
    m_OnFinish = nullptr;
}

BaseTaskManager::~BaseTaskManager() {
    ForgetBusyQuery();
    StopWorker();
}

// Both queries capture this, so they must be gone before the manager is. An id of 0 means not
// registered, so a second call, as from the destructor after OnDestroy, does nothing.
void BaseTaskManager::ForgetBusyQuery() {
    if (m_BusyQuery) engine::BackgroundWork::Remove(m_BusyQuery);
    if (m_SettlingQuery) engine::BackgroundWork::RemoveSettling(m_SettlingQuery);
    m_BusyQuery = m_SettlingQuery = 0;
}

void BaseTaskManager::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    // While tasks wait, run or wait to be finished, the game is busy beside its frames.
    if (!m_BusyQuery) m_BusyQuery = engine::BackgroundWork::Add([this] { return HasWork(); });
    // A stepped run lets the worker finish what it has before each frame; the completions wait for the frame.
    if (!m_SettlingQuery)
        m_SettlingQuery = engine::BackgroundWork::AddSettling([this] {
            // Unlike HasWork, this leaves out posted completions: when a lone task has run and
            // been cleared, this is false while HasWork stays true until Update takes the
            // completion.
            std::lock_guard lock(m_TaskQueueLock);
            return m_Start.load() && (!m_TaskQueue.empty() || m_CurrentRunningTask);
        });
}

void BaseTaskManager::OnDestroy() {
    ENGINE_ASSERT_MAIN_THREAD();
    ForgetBusyQuery();
    StopWorker();
}

// The order of the two checks matters. The worker posts a completion before it clears the running
// task, so when the first check finds it idle, the completion is already in the second queue or
// drained. The other way round, a task finishing between the checks would be missed by both.
bool BaseTaskManager::HasWork() const {
    {
        std::lock_guard lock(m_TaskQueueLock);
        if (!m_TaskQueue.empty() || m_CurrentRunningTask) return true;
    }
    std::lock_guard lock(m_MainLoopQueueLock);
    return !m_MainDispatchQueue.empty();
}

void BaseTaskManager::AddTask(std::shared_ptr<Task> task) {
    if (!task) return;
    // Named before it is queued, since the worker reads the name as soon as it takes the task.
    task->NameFromClass();
    CheckInit();
    {
        std::lock_guard lock(m_TaskQueueLock);
        m_TaskQueue.push_back(std::move(task));
    }
    m_TaskAdded.notify_one();
}

void BaseTaskManager::AddTask(Action onRun, Action onFinish) {
    if (!onRun) return;
    AddTask(std::make_shared<GenericTask>(std::move(onRun), std::move(onFinish)));
}

void BaseTaskManager::DispatchMainLoop(Action action) {
    if (!action) return;
    std::lock_guard lock(m_MainLoopQueueLock);
    m_MainDispatchQueue.push_back(std::move(action));
}

int BaseTaskManager::GetTaskQueueCount() const {
    std::lock_guard lock(m_TaskQueueLock);
    return static_cast<int>(m_TaskQueue.size());
}

std::string BaseTaskManager::GetCurrentRunningTaskName() const {
    std::lock_guard lock(m_TaskQueueLock);
    return m_CurrentRunningTaskName;
}

void BaseTaskManager::Update() {
    ENGINE_ASSERT_MAIN_THREAD();
    while (true) {
        Action action;
        {
            // The lock covers only the removal: the mutex is not recursive, so an action calling
            // DispatchMainLoop would deadlock if it were still held.
            std::lock_guard lock(m_MainLoopQueueLock);
            if (m_MainDispatchQueue.empty()) return;
            action = std::move(m_MainDispatchQueue.front());
            m_MainDispatchQueue.pop_front();
        }
        try {
            action();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        } catch (...) {
            engine::Log::Error("{}: a completion threw something that is not an exception", ClassName());
        }
    }
}

void BaseTaskManager::CheckInit() {
    if (m_IsInit) return;
    m_IsInit = true;
    // Set before the thread starts, because WorkerLoop returns as soon as it reads false.
    m_Start = true;
    m_RunThread = std::thread([this] { WorkerLoop(); });
    const std::string name = GetThreadName();
    // Linux refuses longer names instead of shortening them, hence the cut: "BackgroundTaskWorker"
    // becomes "BackgroundTaskW".
    if (!name.empty()) pthread_setname_np(m_RunThread.native_handle(), name.substr(0, 15).c_str());
    m_ThreadStopper = engine::Singletons::AddThreadStopper([this] { StopWorker(); });
}

void BaseTaskManager::WorkerLoop() {
    while (true) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(m_TaskQueueLock);
            m_TaskAdded.wait(lock, [this] { return !m_Start.load() || !m_TaskQueue.empty(); });
            if (!m_Start.load()) return;
            task = std::move(m_TaskQueue.front());
            m_TaskQueue.pop_front();
            // Recorded under the same lock as the removal, so that HasWork cannot find the task in
            // neither place and StopWorker can reach it.
            m_CurrentRunningTask = task;
            m_CurrentRunningTaskName = task->Name();
        }
        // An exception leaving the thread function would end the process. A task that throws is
        // marked as failed and still gets its OnFinish.
        try {
            task->Run();
        } catch (const std::exception& error) {
            engine::Log::Error("task {} failed: {}", task->Name(), error.what());
            task->MarkFailed(error.what());
        } catch (...) {
            engine::Log::Error("task {} failed with something that is not an exception", task->Name());
            task->MarkFailed("unknown failure");
        }
        // Handed back before the worker counts as idle, so that no frame finds it idle with the completion missing.
        DispatchMainLoop([task] { task->OnFinish(-1); });
        {
            std::lock_guard lock(m_TaskQueueLock);
            m_CurrentRunningTask = nullptr;
            m_CurrentRunningTaskName.clear();
        }
        task.reset();
        engine::BackgroundWork::Notify();
    }
}

void BaseTaskManager::StopWorker() {
    if (!m_IsInit) return;
    m_IsInit = false;
    engine::Singletons::RemoveThreadStopper(m_ThreadStopper);
    {
        std::lock_guard lock(m_TaskQueueLock);
        // Changed under the lock the worker waits with; otherwise the change and the notify could
        // fall between its test and its sleep, and the join would never return.
        m_Start = false;
        if (m_CurrentRunningTask) m_CurrentRunningTask->ForceStop();
        m_TaskQueue.clear();
    }
    m_TaskAdded.notify_all();
    // Joined with the lock released, as the worker takes it once more after Run to clear the
    // running task.
    if (m_RunThread.joinable()) m_RunThread.join();
}

} // namespace pv
