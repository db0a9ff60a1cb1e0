/*
 * Runs a machine of named states, each playing a clip, on a game object. Play, CrossFade and the
 * automatic move to a following state all go through Enter, which sets the current name, starts
 * the clip and then tells listeners. Update picks the clock, and Advance moves the clip, passes on
 * its events and follows `next` when the clip ends.
 */
#include "engine/motion/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, Animator);

void Animator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields("states", states)("defaultState", defaultState)("unscaledTime", unscaledTime)("speed", speed);
}

// With duplicate names the first wins. The pointer is good until `states` changes.
const AnimatorState* Animator::Find(std::string_view state) const {
    auto found = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == state; });
    return found == states.end() ? nullptr : &*found;
}

// The start is a fraction of the clip: 0.5 of a 2 s clip begins at 1 s, and negatives count as 0.
// An unknown name returns before anything is touched, so the current clip plays on.
bool Animator::Enter(std::string_view name, float fade, float normalizedTime) {
    const AnimatorState* state = Find(name);
    if (!state) {
        Log::Error("animator on {}: no state '{}'", gameObject().name(), name);
        return false;
    }
    m_State = state->name;
    m_Play.Start(state->clip, gameObject(), std::max(0.0f, normalizedTime) * state->clip.Length(), state->speed, fade,
                 Time::unscaledTime());
    onStateEnter.Invoke(m_State);
    return true;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    return Enter(state, 0, normalizedTime);
}

bool Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
    return Enter(state, seconds, normalizedTime);
}

// The state name is kept, so enabling the component again does not restart it.
void Animator::Stop() {
    m_Play.Stop();
}

void Animator::OnEnable() {
    // If the default state is unknown, the name stays empty and the next enabling tries again.
    if (m_State.empty() && !states.empty()) Play(defaultState.empty() ? states.front().name : defaultState);
}

void Animator::Update() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float seconds) {
    if (!m_Play.current.Playing()) return;
    std::vector<const ClipEvent*> events;
    // A negative speed counts as 0 and holds the clip still.
    const bool ended = m_Play.Advance(seconds * std::max(0.0f, speed), events);
    // The names are copied before any callback runs, because a callback may change the states
    // whose clips hold the events.
    std::vector<std::string> names;
    names.reserve(events.size());
    for (const ClipEvent* event : events)
        names.push_back(event->name);
    for (const std::string& event : names)
        onEvent.Invoke(event);
    // The final step's events come before the next state's onStateEnter. Play uses no fade, so the
    // change is a cut.
    if (ended) {
        const AnimatorState* state = Find(m_State);
        if (state && !state->next.empty()) Play(state->next);
    }
}

} // namespace engine
