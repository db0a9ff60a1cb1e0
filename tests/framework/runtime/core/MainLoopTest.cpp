/*
 * Checks how work passes between threads and the frame loop: actions queued for the main thread,
 * tasks run by a manager's worker, and pool actions that report back. Workers advance in real time
 * while queued actions and completions need frames, so the tests step until a condition holds, or
 * use a Gate to pin a worker at a known point. Main-queue actions and completions run on the
 * stepping thread and may therefore touch a test's plain locals. Those locals must stay alive
 * until the last such callback has run.
 */
#include "framework/runtime/core/MainLoop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BackgroundWork.h"
#include "framework/runtime/core/BaseTaskManager.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/core/TaskHelper.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

/// Lets a test hold a worker inside Run until it says so, without sleeping.
class Gate {
public:
    // The flag is set under the lock and stays set, so an Open that comes before WaitOpen is not
    // lost. Notifying after the lock is released spares the woken thread a wait for it.
    void Open() {
        {
            std::lock_guard lock(m_Lock);
            m_Open = true;
        }
        m_Changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock lock(m_Lock);
        // The predicate covers spurious wake-ups and also a gate that is already open, in which
        // case the wait returns at once.
        m_Changed.wait(lock, [this] { return m_Open; });
    }
    void Arrive() {
        {
            std::lock_guard lock(m_Lock);
            m_Arrived = true;
        }
        // One condition variable serves both flags, so everyone is woken and each waiter checks
        // its own flag again; notify_one could wake the wrong waiter.
        m_Changed.notify_all();
    }
    void WaitArrived() {
        std::unique_lock lock(m_Lock);
        m_Changed.wait(lock, [this] { return m_Arrived; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    // Neither flag is ever cleared, so a gate is good for one use.
    bool m_Open = false;
    bool m_Arrived = false;
};

struct PaintTaskManager : BaseTaskManager {
    std::string GetThreadName() const override { return "PT Thread"; }
};

// Reports that it is inside Run, then blocks there until the test opens the gate. The gate is held
// by reference and must outlive the task. ran is set last, so true means that Run went all the way
// through.
struct HeldTask : Task {
    explicit HeldTask(Gate& gate) : gate(gate) {}
    void Start() override {}
    void Run() override {
        gate.Arrive();
        gate.WaitOpen();
        ran = true;
    }
    Gate& gate;
    // Atomic because the worker writes it and the test's thread reads it.
    std::atomic<bool> ran = false;
};

struct FailingTask : Task {
    void Start() override {}
    void Run() override { throw std::runtime_error("no room left"); }
};

class MainLoopThreaded : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Makes the instance on the test's thread, before any other thread queues an action.
        MainLoop::Instance();
        // The pointer does not own the manager: it is a component of its object and must not be
        // used once that object is destroyed.
        manager = engine::Object::Create("Tasks")->AddComponent<PaintTaskManager>();
    }
    /// Steps frames until the condition holds; the worker runs meanwhile.
    template <class F>
    bool StepUntil(F condition, int maxFrames = 100000) {
        return test::StepUntil(condition, [] { Step(); }, maxFrames);
    }
    PaintTaskManager* manager = nullptr;
};

TEST_F(MainLoopThreaded, ActionsFromManyThreadsRunInTheNextFrameInQueueOrder) {
    std::vector<int> ran;
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&ran, t] {
            // The number carries its origin: 237 is action 37 of thread 2, since 237 / 100 = 2.
            for (int i = 0; i < 50; ++i)
                MainLoop::DispatchMainQueue([&ran, t, i] { ran.push_back(t * 100 + i); });
        });
    for (auto& thread : threads)
        thread.join();
    // After the joins all 4 * 50 = 200 actions are queued, yet none has run. ran needs no lock,
    // because only the actions write to it and they run inside Step on this thread.
    EXPECT_TRUE(ran.empty());
    Step();
    ASSERT_EQ(ran.size(), 200u);
    for (int t = 0; t < 4; ++t) {
        // The threads may interleave in any way, so order is checked for each thread on its own.
        std::vector<int> ofThread;
        std::ranges::copy_if(ran, std::back_inserter(ofThread), [t](int v) { return v / 100 == t; });
        EXPECT_TRUE(std::ranges::is_sorted(ofThread)) << "each thread's actions keep their order";
    }
}

TEST_F(MainLoopThreaded, AnActionQueuedByAnActionRunsNextFrameAndAThrowDoesNotDropTheBatch) {
    std::vector<std::string> ran;
    MainLoop::DispatchMainQueue([&] {
        ran.push_back("first");
        MainLoop::DispatchMainQueue([&] { ran.push_back("queued by first"); });
    });
    MainLoop::DispatchMainQueue([] { throw std::runtime_error("bad action"); });
    MainLoop::DispatchMainQueue([&] { ran.push_back("after the throw"); });
    // This frame runs the three actions queued so far. The throw is logged as one error and the
    // action behind it still runs; the one queued meanwhile waits for the next step.
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the throw"}));
    EXPECT_EQ(errors.size(), 1u);
    Step();
    EXPECT_EQ(ran.back(), "queued by first");
}

TEST_F(MainLoopThreaded, TaskRunsOnTheWorkerAndCompletesOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id runThread;
    std::thread::id finishThread;
    bool finished = false;
    manager->AddTask([&] { runThread = std::this_thread::get_id(); },
                     [&] {
                         finishThread = std::this_thread::get_id();
                         finished = true;
                     });
    // runThread is compared only after the completion has set finished, by which time the worker's
    // action has run.
    EXPECT_TRUE(StepUntil([&] { return finished; }));
    EXPECT_NE(runThread, mainThread);
    EXPECT_EQ(finishThread, mainThread);
    EXPECT_TRUE(manager->IsWorkerRunning());
}

TEST_F(MainLoopThreaded, ForceStoppedTaskFinishesWithoutItsCompletion) {
    Gate gate;
    auto task = std::make_shared<HeldTask>(gate);
    bool completed = false;
    task->onComplete = [&](Task&) { completed = true; };
    EXPECT_FALSE(engine::BackgroundWork::Any());
    manager->AddTask(task);
    // From here the task is known to be inside Run and not still queued, which the name check and
    // the forced stop below depend on.
    gate.WaitArrived();
    EXPECT_EQ(manager->GetCurrentRunningTaskName(), "HeldTask");
    // A running task keeps the game busy beside its frames, so the driver paces itself to real time.
    EXPECT_TRUE(engine::BackgroundWork::Any());
    // A forced stop does not interrupt Run: the task still passes the gate and sets ran. Only its
    // onComplete is skipped.
    task->ForceStop();
    gate.Open();
    EXPECT_TRUE(StepUntil([&] { return task->IsCompleted(); }));
    EXPECT_TRUE(task->ran);
    EXPECT_FALSE(completed);
    EXPECT_EQ(task->CostTime(), -1);
    // Stepped for and not read at once, as the background mark need not be gone in the very frame
    // in which the task reports completion.
    EXPECT_TRUE(StepUntil([&] { return !engine::BackgroundWork::Any(); }));
}

TEST_F(MainLoopThreaded, ThrowingRunIsLoggedTheTaskStillEndsAndTheWorkerGoesOn) {
    auto failing = std::make_shared<FailingTask>();
    bool next = false;
    manager->AddTask(failing);
    // Queued behind the failing task, so its completion shows that the worker survived the
    // exception.
    manager->AddTask([] {}, [&] { next = true; });
    EXPECT_TRUE(StepUntil([&] { return failing->IsCompleted() && next; }));
    EXPECT_TRUE(failing->IsFailed());
    EXPECT_EQ(failing->FailureText(), "no room left");
    EXPECT_TRUE(Logged("no room left"));
}

TEST_F(MainLoopThreaded, DestroyingTheManagerJoinsItsWorkerAndDropsQueuedTasks) {
    Gate gate;
    auto held = std::make_shared<HeldTask>(gate);
    std::atomic<bool> queuedRan = false;
    manager->AddTask(held);
    manager->AddTask([&] { queuedRan = true; });
    // Without this wait the manager could be destroyed before the held task had started, and ran
    // would not be certain below.
    gate.WaitArrived();
    // Opened only once the stop has been asked for, so the worker cannot reach the queued task.
    std::thread opener([&] {
        while (manager->IsWorkerRunning())
            std::this_thread::yield();
        gate.Open();
    });
    // This call blocks in the join until the held task leaves Run, so the gate has to be opened by
    // another thread; opening it after this line would deadlock.
    engine::DestroyImmediate(&manager->gameObject());
    opener.join();
    EXPECT_TRUE(held->ran) << "the running task ends its Run before the join returns";
    EXPECT_FALSE(queuedRan);
    EXPECT_FALSE(engine::BackgroundWork::Any()) << "the dropped task keeps nobody waiting";
}

TEST_F(MainLoopThreaded, PoolActionsComeBackThroughTheMainQueue) {
    std::atomic<int> done = 0;
    int back = 0;
    for (int i = 0; i < 20; ++i)
        TaskHelper::DispatchThread([&] {
            ++done;
            TaskHelper::DispatchMainQueue([&] { ++back; });
        });
    // An empty function is accepted and counts for nothing: done is still 20 at the end.
    TaskHelper::DispatchThread({});
    // Waiting for all 20 also keeps done and back alive until the last queued action has used
    // them.
    EXPECT_TRUE(StepUntil([&] { return back == 20; }));
    EXPECT_EQ(done, 20);
}

TEST_F(MainLoopThreaded, DisposeOnCompleteWaitsForTheTask) {
    // Never handed to a manager, so the test alone decides when it finishes, by calling OnFinish
    // itself.
    struct Later : Task {
        void Start() override {}
        void Run() override {}
    };
    auto later = std::make_shared<Later>();
    int disposed = 0;
    TaskExtension::DisposeOnComplete(later, [&] { ++disposed; });
    Step(3);
    EXPECT_EQ(disposed, 0);
    later->OnFinish(-1);
    Step(2);
    EXPECT_EQ(disposed, 1);
    EXPECT_TRUE(later->IsDisposed());

    auto complete = std::make_shared<Later>();
    complete->OnFinish(-1);
    // No step follows: the task has already finished, so there is nothing to wait for.
    TaskExtension::DisposeOnComplete(complete, [&] { ++disposed; });
    EXPECT_EQ(disposed, 2) << "a completed task is disposed inside the call";
}

} // namespace
} // namespace pv
