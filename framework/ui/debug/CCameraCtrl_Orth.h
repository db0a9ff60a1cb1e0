#pragma once

// CCameraCtrl_Orth widens an orthographic camera on screens narrower than 9:16, so that what fits a 9:16 screen fits
// them too; a subclass decides whether it adapts when it is made. Main thread only.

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

} // namespace pv
