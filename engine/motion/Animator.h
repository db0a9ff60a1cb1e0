#pragma once

// A small state machine of clips on one layer: named states, each a clip with a speed and an optional state that
// follows when a clip that plays once has ended. Play switches at once; CrossFade blends over a time. Advances in
// Update by unscaled time unless told otherwise. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    /// Played when this state's clip (playing once) ends; empty: it holds its last values.
    std::string next;
    void Describe(Fields& fields) { fields("name", name)("clip", clip)("speed", speed)("next", next); }
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    /// Entered when the animator is first enabled; empty: the first state.
    std::string defaultState;
    bool unscaledTime = true;
    /// Multiplies every state's speed.
    float speed = 1;

    /// Jumps to the state at `normalizedTime` (0 the start, 1 the end of one pass) and shows it at once. False
    /// (nothing changes) for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0);
    /// Moves to the state, blending from the present one over `seconds`.
    bool CrossFade(std::string_view state, float seconds, float normalizedTime = 0);
    /// Stands still where it is until the next Play.
    void Stop();
    bool IsPlaying() const { return m_Play.current.Playing(); }

    /// Empty before the first state.
    const std::string& CurrentState() const { return m_State; }
    bool IsInState(std::string_view state) const { return m_State == state; }
    /// Elapsed time of the current state over its clip's length; past 1 for a looping clip that went round.
    float NormalizedTime() const { return m_Play.current.NormalizedTime(); }
    bool IsInTransition() const { return m_Play.Fading(); }
    const AnimatorState* Find(std::string_view state) const;

    /// Advances by `seconds` as a frame would.
    void Advance(float seconds);

    /// Clip events of the current state, by name.
    DelegateList<void(const std::string&)> onEvent;
    /// A state was entered (by Play, CrossFade or as the next of one that ended), with its name.
    DelegateList<void(const std::string&)> onStateEnter;

    void Describe(Fields& fields) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool Enter(std::string_view state, float fade, float normalizedTime);

    std::string m_State;
    ClipCrossFade m_Play;
};

} // namespace engine
