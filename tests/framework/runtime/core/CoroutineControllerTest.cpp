/*
 * Checks when delayed actions, startable routine handles and the per-frame updater run, by
 * stepping frames by hand and comparing counters or logs. The routines write through pointers to
 * the test's locals, so those locals must outlive every frame in which the routine can still
 * resume. Handles are created first, given their onFinished handler next and started last, so that
 * no event can be missed.
 */
#include "framework/runtime/core/CoroutineController.h"

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CSimulateUpdater.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

class CoroutineControllerTest : public test::RuntimeTest {};

// Counts before it waits, so the first step happens inside Start and the others one per resume.
// With count 3 the steps are 1 at Start, then 2 and 3 in later frames, and one more resume is
// needed for the routine to end.
engine::Routine Frames(int count, int* steps) {
    for (int i = 0; i < count; ++i) {
        ++*steps;
        co_await engine::NextFrame();
    }
}

TEST_F(CoroutineControllerTest, DelayedActionsCountGameOrRealTime) {
    int game = 0;
    int real = 0;
    int negative = 0;
    CoroutineController::DelayDoAction(2, [&] { ++game; });
    CoroutineController::DelayDoAction(2, true, [&] { ++real; });
    CoroutineController::DelayDoAction(-1, [&] { ++negative; });
    EXPECT_EQ(negative, 0) << "a delay never runs inside the call";
    // Three steps of 1 s at scale 0 give 3 s of real time and 0 s of game time, so only the
    // real-time delay of 2 s is over. The same three steps at scale 1 then finish the game-time
    // one.
    engine::Time::SetTimeScale(0);
    Step(3, 1.0f);
    EXPECT_EQ(negative, 1) << "as a delay of 0: the next frame";
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    engine::Time::SetTimeScale(1);
    Step(3, 1.0f);
    EXPECT_EQ(game, 1);
}

TEST_F(CoroutineControllerTest, FrameDelaysCountFrames) {
    int calls = 0;
    CoroutineController::DelayDoActionOnMultiFrame(0, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "zero frames: inside the call";
    CoroutineController::DelayDoActionOnMultiFrame(3, [&] { ++calls; });
    // Adding 10 instead of 1 shows which action ran: 1 + 10 = 11 after the first step, and 12 only
    // when the three-frame delay ends in the third.
    CoroutineController::DelayDoActionNextFrame([&] { calls += 10; });
    Step();
    EXPECT_EQ(calls, 11);
    Step();
    EXPECT_EQ(calls, 11);
    Step();
    EXPECT_EQ(calls, 12);
}

TEST_F(CoroutineControllerTest, InfoRaisesFinishedOnceWhenTheRoutineEnds) {
    int steps = 0;
    int finished = 0;
    auto info = CoroutineController::CreateCoroutine(Frames(3, &steps));
    info->onFinished += [&] { ++finished; };
    EXPECT_EQ(steps, 0) << "created, not started";
    EXPECT_TRUE(info->Start().IsRunning());
    // The refused start returns a handle that is not running, although the routine itself is. Use
    // isRunning on the info, not this handle, to ask about the routine.
    EXPECT_FALSE(info->Start().IsRunning()) << "a second start does nothing";
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(info->isRunning());
    Step(5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(info->isRunning());
    info->Start();
    Step(2);
    EXPECT_EQ(finished, 1) << "a finished handle has no routine and no handlers";
}

TEST_F(CoroutineControllerTest, PauseDelaysAndStopEndsWithOrWithoutTheEvent) {
    int steps = 0;
    int finished = 0;
    auto paused = CoroutineController::CreateCoroutine(Frames(2, &steps));
    paused->onFinished += [&] { ++finished; };
    paused->Start();
    paused->Pause();
    // The first count was made inside Start, so five paused frames must leave it at 1.
    Step(5);
    EXPECT_EQ(steps, 1);
    paused->Unpause();
    Step(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(finished, 1);

    int loud = 0;
    int quiet = 0;
    int otherSteps = 0;
    // Both routines share one counter. Each counts once inside Start and is then stopped, so a
    // total of 2 proves that neither was resumed.
    auto stopLoud = CoroutineController::CreateCoroutine(Frames(100, &otherSteps));
    auto stopQuiet = CoroutineController::CreateCoroutine(Frames(100, &otherSteps));
    stopLoud->onFinished += [&] { ++loud; };
    stopQuiet->onFinished += [&] { ++quiet; };
    stopLoud->Start();
    stopQuiet->Start();
    stopLoud->Stop(true);
    stopQuiet->Stop(false);
    EXPECT_EQ(loud, 0) << "raised at the next routine step";
    Step(2);
    EXPECT_EQ(loud, 1);
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(otherSteps, 2);
}

// Needs several frames and then 10 s of waiting, far more than the single step taken before
// ExecuteToEnd. A complete log right after that call therefore shows that the waits were skipped,
// the nested routine's included.
engine::Routine LongWithNested(std::vector<std::string>* log) {
    log->push_back("begin");
    int steps = 0;
    co_await Frames(3, &steps);
    log->push_back("nested done");
    co_await engine::Seconds(10);
    log->push_back("end");
}

TEST_F(CoroutineControllerTest, ExecuteToEndRunsNestedRoutinesAndWaitsAtOnce) {
    std::vector<std::string> log;
    int finished = 0;
    auto info = CoroutineController::CreateCoroutine(LongWithNested(&log));
    info->onFinished += [&] { ++finished; };
    info->Start();
    Step();
    info->ExecuteToEnd(true);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "nested done", "end"}));
    // Checked before the next step: here the event is raised inside the call, unlike after
    // Stop(true), where it comes with a later frame.
    EXPECT_EQ(finished, 1);
    Step(3);
    EXPECT_EQ(finished, 1) << "the wrapper ends without a second event";
}

TEST_F(CoroutineControllerTest, UpdaterTicksCallbacksThenRaisesTickUpdate) {
    std::vector<std::string> order;
    // Kept in a variable because RemoveUpdate has to be given the same action again; the unrelated
    // lambda passed to it below removes nothing.
    CSimulateUpdater::UpdateAction tick = [&](float delta) { order.push_back(fmt::format("cb {:.2f}", delta)); };
    CSimulateUpdater::Instance().AddUpdate(tick);
    CSimulateUpdater::Instance().AddUpdate(tick);
    CSimulateUpdater::Instance().RemoveUpdate([](float) {});
    AppEventManager::RegistEvent(AppEventType::Tick_Update_, [&](const std::any& value) {
        order.push_back(fmt::format("event {:.2f}", std::any_cast<float>(value)));
    });
    // A step of 0.5 s at scale 0.5 gives a delta of 0.25, so callbacks and event both receive
    // scaled time.
    engine::Time::SetTimeScale(0.5f);
    Step(1, 0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"cb 0.25", "cb 0.25", "event 0.25"}));
    order.clear();
    // The action was added twice and one removal takes away one entry, so it still ticks once.
    CSimulateUpdater::Instance().RemoveUpdate(tick);
    Step(1, 0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"cb 0.25", "event 0.25"}));
}

} // namespace
} // namespace pv
