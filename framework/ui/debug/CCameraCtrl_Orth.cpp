/*
 * Awake takes the camera on the same object, records its size and lets SwitchCameraAdapt decide
 * whether Adapt runs at once; ResetCamera puts back the size Adapt settled on.
 */
#include "framework/ui/debug/CCameraCtrl_Orth.h"

#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, CCameraCtrl_Orth);

void CCameraCtrl_Orth::Awake() {
    m_Camera = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
    if (engine::Camera* camera = m_Camera.Get()) m_InitialSize = camera->orthographicSize;
    if (SwitchCameraAdapt()) Adapt();
}

void CCameraCtrl_Orth::Adapt() {
    // A second pass would enlarge the already enlarged size.
    if (haveAdapt) return;
    haveAdapt = true;
    engine::Camera* camera = m_Camera.Get();
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    if (!camera || screen.y <= 0) return;
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    if (aspect < 0.5625f) {
        // Size times aspect stays what it is at 9:16: at aspect 0.5 a size of 5 becomes 5.625.
        m_adaptSize = camera->orthographicSize * 0.5625f / aspect;
        camera->orthographicSize = m_adaptSize;
    } else {
        m_adaptSize = m_InitialSize;
    }
}

void CCameraCtrl_Orth::ResetCamera() {
    // Before any adaptation there is no size to go back to.
    if (engine::Camera* camera = m_Camera.Get(); camera && m_adaptSize > 0) camera->orthographicSize = m_adaptSize;
}

} // namespace pv
