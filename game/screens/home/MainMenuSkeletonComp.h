#pragma once

// One icon of a navigation button. Its motions are clips over its own children ("animation" when the tab is
// chosen, "animation2" when it is left): played once from a point of the clip, or posed still at one.
// Advances by unscaled time. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Component.h"

namespace pv {

class MainMenuSkeletonComp : public engine::Component {
public:
    std::vector<engine::AnimationClip> clips;

    void Init();
    /// Plays the clip once from `normalizedTime` of its length and calls `onFinished` at its end; with no such clip,
    /// only calls `onFinished`. A clip that was playing is dropped without its callback.
    void Play(const std::string& aniName, float normalizedTime, engine::Delegate<void()> onFinished);
    /// Poses the icon at `normalizedTime` of the clip and stops what plays.
    void SetState(const std::string& aniName, float normalizedTime);
    /// The clip's length in seconds; 0 for an unknown name.
    float GetAnimationDuration(const std::string& aniName) const;
    bool IsPlaying() const { return m_Playback.Playing(); }

    void Describe(engine::Fields& fields) override;

protected:
    void Update() override;

private:
    const engine::AnimationClip* Find(const std::string& name) const;

    engine::ClipPlayback m_Playback;
    engine::Delegate<void()> m_OnFinished;
};

} // namespace pv
