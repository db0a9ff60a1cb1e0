#pragma once

// AnimatorSyncTool starts an animator's clip in phase with the game clock whenever it is enabled, so that everything
// carrying it moves together. Main thread only.

#include "engine/motion/Animator.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Component.h"

namespace pv {

class AnimatorSyncTool : public engine::Component {
public:
    engine::Handle<engine::Animator> m_animator;
    /// The clip of the state to play: its name is the state's, its length sets the phase.
    engine::AnimationClip m_clip;

    void Describe(engine::Fields& fields) override;

protected:
    void OnEnable() override;
};

} // namespace pv
