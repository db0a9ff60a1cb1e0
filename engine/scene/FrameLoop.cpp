/*
 * Runs one frame as a fixed sequence of steps, alternating component hooks with the callbacks
 * registered for each phase. Step is the core: input, Start, Update, routines, LateUpdate and
 * layout come first, then an optional draw, then end-of-frame work and destruction. StepUntil
 * repeats it until a condition holds. The callbacks live in one table shared by the whole program.
 */
#include "engine/scene/FrameLoop.h"

#include <array>

#include "engine/core/Assert.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/SceneWorld.h"

namespace engine {
namespace {

// Destroy must stay the last phase, or the table would be too short for those after it.
constexpr std::size_t PhaseCount = static_cast<std::size_t>(Phase::Destroy) + 1;

struct Phases {
    std::array<DelegateList<void()>, PhaseCount> callbacks;
};

Phases& ThePhases() {
    static Phases phases;
    return phases;
}

void Run(Phase phase) {
    ThePhases().callbacks[static_cast<std::size_t>(phase)].Invoke();
}

// The components that receive a per-frame hook now: alive, active and enabled. Those added meanwhile wait a frame.
template <class Hook>
void ForEachActive(Hook hook) {
    // Hooks may add or remove components, which would break iteration over the live list. State is
    // checked just before each call, so a component disabled by an earlier hook is skipped.
    std::vector<Component*> snapshot = World().components;
    for (Component* component : snapshot) {
        if (SceneHooks::Live(*component) && component->isActiveAndEnabled()) hook(*component);
    }
}

} // namespace

void FrameLoop::AddPhase(Phase phase, Callback callback) {
    ThePhases().callbacks[static_cast<std::size_t>(phase)].Add(std::move(callback));
}

void FrameLoop::RemovePhase(Phase phase, const Callback& callback) {
    ThePhases().callbacks[static_cast<std::size_t>(phase)].Remove(callback);
}

void FrameLoop::Step(float step, bool draw) {
    ENGINE_ASSERT_MAIN_THREAD();
    Time::BeginFrame(step);
    Run(Phase::Input);
    Run(Phase::PointerEvents);
    ForEachActive([](Component& component) {
        if (!SceneHooks::Started(component)) SceneHooks::Start(component);
    });
    Run(Phase::Start);
    ForEachActive([](Component& component) {
        // A component enabled during the Start pass may not have started yet; it is passed over
        // until the next frame's Start pass.
        if (SceneHooks::Started(component)) SceneHooks::Update(component);
    });
    Run(Phase::Update);
    Routines::Step();
    Run(Phase::Routines);
    ForEachActive([](Component& component) {
        if (SceneHooks::Started(component)) SceneHooks::LateUpdate(component);
    });
    Run(Phase::LateUpdate);
    Run(Phase::Layout);
    // Layout has already run, so its changes can still count for this frame's draw.
    const bool drawn = draw && Redraw::Due();
    if (drawn) {
        Redraw::BeforeDraw();
        Run(Phase::Cameras);
        Redraw::AfterDraw();
    }
    Redraw::Ran(drawn);
    Routines::StepEndOfFrame();
    Run(Phase::EndOfFrame);
    // Destruction waits until drawing and end-of-frame routines are over; the Destroy callbacks
    // then run after it.
    SceneHooks::RunDeferredDestroys();
    Run(Phase::Destroy);
    FlushReleased(); // prunes the world's list of components first
}

bool FrameLoop::StepUntil(const Delegate<bool()>& condition, int maxFrames, float step) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (condition()) return true;
        Step(step);
    }
    // The last step may have met the condition: with maxFrames 3 it is checked up to four times
    // around three steps.
    return condition();
}

void FrameLoop::SendApplicationPause(bool paused) {
    // There is no Started check, so active components that have not started are told too.
    ForEachActive([paused](Component& component) { SceneHooks::Pause(component, paused); });
}

void FrameLoop::SendApplicationQuit() {
    ForEachActive([](Component& component) { SceneHooks::Quit(component); });
}

} // namespace engine
