/*
 * Exercises coroutine routines against the game's frame steps. Routines::Start runs a routine at
 * once up to its first wait; later Routines::Step resumes those whose wait is over, and
 * StepEndOfFrame those that wait for the end of the frame. The routines report through shared
 * traces and counters, which stay valid after a coroutine's own locals are destroyed. The tests
 * cover timed, shared and conditional waits, nesting and exceptions, hosts that end their
 * routines, and control through a RoutineHandle.
 */
#include "engine/core/Routine.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/core/CoreTestSupport.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

class RoutineTest : public test::CoreTest {};

Routine Steps(std::shared_ptr<Trace> trace) {
    trace->push_back("first");
    co_await NextFrame();
    trace->push_back("second");
    co_await EndOfFrame();
    trace->push_back("end of frame");
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartAndWaitsResumeInTheirStep) {
    auto trace = std::make_shared<Trace>();
    RoutineHandle handle = Routines::Start(Steps(trace));
    EXPECT_EQ(*trace, Trace{"first"});
    Time::BeginFrame(0.1f);
    Routines::Step();
    EXPECT_EQ(*trace, (Trace{"first", "second"}));
    Routines::StepEndOfFrame();
    EXPECT_EQ(*trace, (Trace{"first", "second", "end of frame"}));
    EXPECT_FALSE(handle.IsRunning());
}

Routine Counting(float seconds, bool real, std::shared_ptr<int> done) {
    if (real)
        co_await RealSeconds(seconds);
    else
        co_await Seconds(seconds);
    ++*done;
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileFramesAndRealTimeGoOn) {
    auto scaled = std::make_shared<int>(0);
    auto real = std::make_shared<int>(0);
    Routines::Start(Counting(0.5f, false, scaled));
    Routines::Start(Counting(0.5f, true, real));
    // At scale 0, 60 frames of 0.1 s add 6 s of real time but no scaled time, so only the real 0.5
    // s wait ends.
    Time::SetTimeScale(0);
    Frames(60, 0.1f);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_EQ(*scaled, 0);
    EXPECT_EQ(*real, 1);
    Time::SetTimeScale(1);
    // Four frames add 0.4 s of scaled time, still short of 0.5 s; the fifth completes it. The 60
    // frames at scale 0 counted for nothing.
    Frames(4, 0.1f);
    EXPECT_EQ(*scaled, 0);
    Frame(0.1f);
    EXPECT_EQ(*scaled, 1);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    auto done = std::make_shared<int>(0);
    // A negative duration is over before it begins, yet the wait still hands control back and ends
    // in the next frame's step.
    Routines::Start(Counting(-1, false, done));
    EXPECT_EQ(*done, 0);
    Frame();
    EXPECT_EQ(*done, 1);
}

// A shared wait: its state belongs to the game, not to any one routine.
struct Gate : Wait {
    bool open = false;
    bool KeepWaiting() const override { return !open; }
};

// Takes the waits by pointer so that several routines await the very same objects, which must
// therefore outlive them. The progress of a Seconds wait has to be kept per routine: if the shared
// object held it, b's start would move a's end.
Routine Through(const Gate* gate, const Seconds* pause, std::shared_ptr<Trace> trace, std::string name) {
    co_await *gate;
    trace->push_back(name + " through");
    co_await *pause;
    trace->push_back(name + " rested");
}

TEST_F(RoutineTest, OneWaitObjectServesManyRoutinesWithoutSharingProgress) {
    Gate gate;
    gate.open = true;
    Seconds pause(1.0f);
    auto trace = std::make_shared<Trace>();
    Routines::Start(Through(&gate, &pause, trace, "a"));
    Frame(0.5f); // a through: rests until 1.5
    Routines::Start(Through(&gate, &pause, trace, "b"));
    Frame(0.5f); // b through: rests until 2.0
    EXPECT_EQ(*trace, (Trace{"a through", "b through"}));
    Frame(0.5f);
    EXPECT_EQ(trace->back(), "a rested");
    Frame(0.5f);
    EXPECT_EQ(trace->back(), "b rested");

    gate.open = false;
    trace->clear();
    Routines::Start(Through(&gate, &pause, trace, "c"));
    Routines::Start(Through(&gate, &pause, trace, "d"));
    Frames(3);
    EXPECT_TRUE(trace->empty());
    gate.open = true;
    Frame();
    // c was started before d, so it resumes first within the same step.
    EXPECT_EQ(*trace, (Trace{"c through", "d through"}));
}

struct Flag : Tracked {
    bool set = false;
    bool IsSet() const { return set; }
};

// The flag comes as a Handle, which reads null once the flag is released, so the lambda tests the
// handle before it reads set. Until waits for its condition to become true, While for its
// condition to become false.
Routine AwaitFlag(Handle<Flag> flag, std::shared_ptr<int> done) {
    co_await Until(&Flag::IsSet, flag);
    ++*done;
    co_await While([flag] { return flag && flag->set; });
    ++*done;
}

TEST_F(RoutineTest, ConditionsAreCheckedInTheFrameStepNotInsideTheAwait) {
    auto flag = std::make_unique<Flag>();
    flag->set = true;
    auto done = std::make_shared<int>(0);
    Routines::Start(AwaitFlag(flag.get(), done));
    EXPECT_EQ(*done, 0) << "not synchronous, even when already true";
    Routines::Step();
    EXPECT_EQ(*done, 1);
    Routines::Step();
    EXPECT_EQ(*done, 1);
    // set stays true here; the second wait ends only because the released flag's handle now reads
    // null.
    ReleaseAtEndOfFrame(std::move(flag));
    Routines::Step();
    EXPECT_EQ(*done, 2) << "a condition's owner that is gone ends the wait";
}

Routine Thrower(std::shared_ptr<Trace> trace) {
    trace->push_back("child");
    co_await NextFrame();
    throw std::runtime_error("child failed");
}

// An awaited routine runs as a child, and an exception it throws comes out of the co_await, even
// frames later. With rethrow the exception leaves Parent as well and ends it.
Routine Parent(std::shared_ptr<Trace> trace, bool rethrow) {
    try {
        co_await Thrower(trace);
    } catch (const std::runtime_error& error) {
        trace->push_back(std::string("caught ") + error.what());
        if (rethrow) throw;
    }
    // This wait stands after the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame();
    trace->push_back("parent goes on");
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParentAndAnUncaughtExceptionEndsOnlyThatRoutine) {
    auto caught = std::make_shared<Trace>();
    auto failed = std::make_shared<Trace>();
    RoutineHandle good = Routines::Start(Parent(caught, false));
    RoutineHandle bad = Routines::Start(Parent(failed, true));
    EXPECT_EQ(*caught, Trace{"child"}) << "the nested first step runs inside the start too";
    Frame();
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    Frame();
    EXPECT_EQ(*caught, (Trace{"child", "caught child failed", "parent goes on"}));
    EXPECT_EQ(*failed, (Trace{"child", "caught child failed"}));
    // One entry, from bad: the exception that good caught is not reported.
    EXPECT_EQ(errors, std::vector<std::string>{"child failed"});
}

// Counts destructions. As a local of a coroutine that never finishes, it shows that stopping the
// routine destroys the coroutine's frame.
struct Probe {
    std::shared_ptr<int> destroyed;
    ~Probe() { ++*destroyed; }
};

Routine Forever(std::shared_ptr<int> destroyed, std::shared_ptr<int> steps) {
    [[maybe_unused]] Probe probe{destroyed};
    while (true) {
        ++*steps;
        co_await NextFrame();
    }
}

struct Host : RoutineHost, Tracked {};

TEST_F(RoutineTest, RoutinesStopWithTheirHostAndDestroyTheirLocals) {
    auto destroyed = std::make_shared<int>(0);
    auto steps = std::make_shared<int>(0);
    auto host = std::make_unique<Host>();
    RoutineHandle handle = host->StartRoutine(Forever(destroyed, steps));
    host->StartRoutine(Forever(destroyed, steps));
    Frame();
    // Two routines each count once inside their start and once in the frame, which makes 4.
    EXPECT_EQ(*steps, 4);
    host.reset();
    EXPECT_EQ(*destroyed, 2);
    EXPECT_FALSE(handle.IsRunning());
    Frame();
    EXPECT_EQ(*steps, 4);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

// Takes the address of the test's unique_ptr so that the routine can release the host it runs on.
// It goes on to its next co_await and is not resumed from there.
Routine DestroysItsHost(std::unique_ptr<Host>* owner, std::shared_ptr<Trace> trace) {
    co_await NextFrame();
    // Memory of a destroyed host outlives the frame, so the rest of this step is safe.
    ReleaseAtEndOfFrame(std::move(*owner));
    trace->push_back("after destroy");
    co_await NextFrame();
    trace->push_back("never");
}

struct StoppingHost : Host {
    // A derived destructor's body runs before its bases are destroyed, so the routines are stopped
    // while the RoutineHost part is still whole.
    ~StoppingHost() override { StopAllRoutines(); }
};

TEST_F(RoutineTest, StoppingFromInsideEndsTheRoutineAtItsNextWait) {
    auto trace = std::make_shared<Trace>();
    std::unique_ptr<Host> host = std::make_unique<StoppingHost>();
    host->StartRoutine(DestroysItsHost(&host, trace));
    Frames(3);
    EXPECT_EQ(*trace, Trace{"after destroy"});

    RoutineHandle self;
    // The lambda takes its state as parameters, which are copied into the coroutine's frame.
    // Captures would stay in the lambda object, and the coroutine would depend on that object's
    // lifetime.
    auto selfStopper = [](RoutineHandle* self, std::shared_ptr<Trace> trace) -> Routine {
        // This wait must come before self is used: the first step runs inside Start, when the
        // handle has not yet been assigned.
        co_await NextFrame();
        self->Stop();
        trace->push_back("stopped itself");
        co_await NextFrame();
        trace->push_back("never");
    };
    self = Routines::Start(selfStopper(&self, trace));
    Frames(3);
    EXPECT_EQ(trace->back(), "stopped itself");
    EXPECT_FALSE(self.IsRunning());
}

Routine Frames3(std::shared_ptr<int> done) {
    for (int i = 0; i < 3; ++i)
        co_await NextFrame();
    ++*done;
}

TEST_F(RoutineTest, PauseDelaysByThePausedFramesAndStepAdvancesByHand) {
    auto done = std::make_shared<int>(0);
    RoutineHandle handle = Routines::Start(Frames3(done));
    handle.Pause();
    // The five paused frames do not count towards the three waits, so three more frames are needed
    // after Resume, and the third ends the routine.
    Frames(5);
    EXPECT_TRUE(handle.IsPaused());
    handle.Resume();
    Frames(2);
    EXPECT_EQ(*done, 0);
    Frame();
    EXPECT_EQ(*done, 1);

    RoutineHandle manual = Routines::Start(Frames3(done));
    manual.Pause();
    // Step resumes a paused routine by hand without a frame passing; each call gets past one of
    // the three waits.
    manual.Step();
    manual.Step();
    manual.Step();
    EXPECT_EQ(*done, 2);
    EXPECT_FALSE(manual.IsRunning());
}

Routine LongWaits(std::shared_ptr<Trace> trace) {
    co_await Steps(trace);
    co_await Seconds(10);
    // This condition never holds, so reaching "done" shows that RunToEnd passes over waits instead
    // of testing them.
    co_await Until([] { return false; });
    trace->push_back("done");
}

TEST_F(RoutineTest, RunToEndPassesOverNestedRoutinesAndEveryWait) {
    auto trace = std::make_shared<Trace>();
    RoutineHandle handle = Routines::Start(LongWaits(trace));
    handle.RunToEnd();
    EXPECT_EQ(*trace, (Trace{"first", "second", "end of frame", "done"}));
    EXPECT_FALSE(handle.IsRunning());
}

Routine Follower(RoutineHandle leader, std::shared_ptr<Trace> trace) {
    co_await leader;
    trace->push_back("followed");
}

TEST_F(RoutineTest, AwaitingAHandleResumesAfterThatRoutineEnds) {
    auto trace = std::make_shared<Trace>();
    auto done = std::make_shared<int>(0);
    RoutineHandle leader = Routines::Start(Frames3(done));
    // The follower is started after its leader. In the third frame the step ends the leader first
    // and can then resume the follower without another frame.
    Routines::Start(Follower(leader, trace));
    Frames(2);
    EXPECT_TRUE(trace->empty());
    Frame();
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(*trace, Trace{"followed"}) << "in the same step, when it was started later";
}

struct InactiveHost : RoutineHost {
    bool CanStartRoutines() const override { return false; }
};

TEST_F(RoutineTest, AnInactiveHostRefusesRoutinesWithAnError) {
    InactiveHost host;
    auto trace = std::make_shared<Trace>();
    // The coroutine is created before the host refuses it. The empty trace shows that creating a
    // routine does not run its body.
    EXPECT_FALSE(host.StartRoutine(Steps(trace)).IsRunning());
    EXPECT_TRUE(trace->empty());
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
} // namespace engine
