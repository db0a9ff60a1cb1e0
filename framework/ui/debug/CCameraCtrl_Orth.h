#pragma once

// CCameraCtrl_Orth widens an orthographic camera on screens narrower than 9:16, so that what fits a 9:16 screen fits
// them too; a subclass decides whether it adapts when it is made. AnimatorSyncTool starts an animator's clip in phase
// with the game clock whenever it is enabled, so that everything carrying it moves together. Main thread only.

#include "engine/motion/Animator.h"
#include "engine/motion/Clip.h"
#include "engine/scene/Camera.h"

namespace pv {

class CCameraCtrl_Orth : public engine::Component {
public:
    engine::Camera* paintCamera() const { return m_Camera.Get(); }
    /// Once per component.
    virtual void Adapt();
    virtual void ResetCamera();
    float adaptSize() const { return m_adaptSize; }

protected:
    void Awake() override;
    virtual bool SwitchCameraAdapt() { return false; }

private:
    engine::Handle<engine::Camera> m_Camera;
    float m_InitialSize = 0;
    float m_adaptSize = 0;
    bool haveAdapt = false;
};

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
