#pragma once

// UICamera: sits on the camera that draws the windows. Graphics whose looks come from shader parameters subscribe to
// its pre-render hook and write those parameters there, at most once a frame and only when something changed. It can
// also draw the UI into an off-screen texture that it then publishes to shaders as "_UIPostprocessTex". Main thread.

#include <memory>

#include "engine/core/Delegate.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"

namespace pv {

class UICamera : public engine::Component {
public:
    /// The camera on the same object; taken when the component wakes if not set.
    engine::Handle<engine::Camera> m_CurrentCamera;

    /// Called with this component just before the camera draws.
    engine::DelegateList<void(UICamera&)> onPreRenderCallback;
    /// Called with the off-screen texture after the camera has drawn into it.
    engine::DelegateList<void(engine::RenderTarget&)> onPostprocessCallback;

    engine::Camera* currentCamera() const { return m_CurrentCamera.Get(); }
    bool usePostprocessRT() const { return m_UsePostprocessRT; }
    /// Turning it off clears the global "_UIPostprocessTex" and lets the camera draw to the screen again.
    void SetUsePostprocessRT(bool value);
    /// The camera clears only depth, so that the UI draws over a scene beneath it.
    void ResetClearFlag();
    engine::RenderTarget* cameraRT() const { return m_CameraRT.get(); }

    /// The camera the window manager draws the UI with: the last UICamera that woke and is still alive. Effects
    /// subscribe to it when they are enabled; there is none before the window manager has made its camera.
    static UICamera* Main();

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnCameraPreRender(engine::Camera& camera);
    void OnCameraPostRender(engine::Camera& camera);

    bool m_UsePostprocessRT = false;
    int m_LastScreenWidth = 0, m_LastScreenHeight = 0;
    std::unique_ptr<engine::RenderTarget> m_CameraRT;
    int m_ShaderID_PostprocessRT = 0;
};

} // namespace pv
