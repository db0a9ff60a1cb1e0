/*
 * Hooks a camera's pre-render and post-render events and passes them on to UI effects. Awake finds
 * the camera, subscribes to it and makes this component the one that Main returns. Before a draw,
 * effects get their callback first, then the camera is pointed at the off-screen texture if that
 * mode is on. After the draw, postprocess subscribers receive the texture before it is published
 * to shaders.
 */
#include "framework/ui/effects/UICamera.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UICamera);

namespace {
engine::Handle<UICamera> s_Main;
} // namespace

UICamera* UICamera::Main() {
    return s_Main.Get();
}

void UICamera::Awake() {
    if (!m_CurrentCamera) m_CurrentCamera = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
    m_ShaderID_PostprocessRT = engine::PropertyId("_UIPostprocessTex");
    if (engine::Camera* camera = m_CurrentCamera.Get()) {
        camera->onPreRender.Add({this, &UICamera::OnCameraPreRender});
        camera->onPostRender.Add({this, &UICamera::OnCameraPostRender});
    }
    // The latest component to wake replaces the earlier one, even if that one is still alive.
    s_Main = engine::Handle<UICamera>(this);
}

void UICamera::Start() {
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    m_LastScreenWidth = screen.x;
    m_LastScreenHeight = screen.y;
}

void UICamera::OnDestroy() {
    if (engine::Camera* camera = m_CurrentCamera.Get()) {
        camera->onPreRender.RemoveTarget(this);
        camera->onPostRender.RemoveTarget(this);
        // The camera can outlive this component, so it must let go of the texture before
        // m_CameraRT frees it.
        if (m_CameraRT) camera->SetTargetTexture({}, {0, 0});
    }
    if (m_CameraRT) engine::Material::ClearGlobal("_UIPostprocessTex");
    m_CameraRT.reset();
    // A newer UICamera may have taken over since, and its registration has to survive this one's
    // end.
    if (s_Main.Get() == this) s_Main = {};
}

void UICamera::SetUsePostprocessRT(bool value) {
    // Turning the mode on needs no work here, since the texture is made at the next pre-render.
    if (value == m_UsePostprocessRT) return;
    m_UsePostprocessRT = value;
    if (value) return;
    engine::Material::ClearGlobal("_UIPostprocessTex");
    if (engine::Camera* camera = m_CurrentCamera.Get(); camera && m_CameraRT) camera->SetTargetTexture({}, {0, 0});
    m_CameraRT.reset();
}

void UICamera::ResetClearFlag() {
    if (engine::Camera* camera = m_CurrentCamera.Get()) camera->clearFlags = engine::CameraClearFlags::Depth;
}

void UICamera::OnCameraPreRender(engine::Camera& camera) {
    // Runs whether or not the off-screen mode is on, because effects rely on it to write their
    // parameters.
    onPreRenderCallback.Invoke(*this);
    if (!m_UsePostprocessRT) return;
    if (!m_CameraRT) {
        const glm::ivec2 screen = engine::Camera::ScreenSize();
        m_LastScreenWidth = screen.x;
        m_LastScreenHeight = screen.y;
        // With no screen area there is nothing to allocate; the next pre-render tries again.
        if (screen.x <= 0 || screen.y <= 0) return;
        m_CameraRT = engine::RenderTarget::Create(screen.x, screen.y, "UICameraRT");
    }
    if (m_CameraRT && camera.targetTexture.Get() != m_CameraRT.get())
        camera.SetTargetTexture(engine::Handle<engine::Tracked>(m_CameraRT.get()),
                                {m_CameraRT->Width(), m_CameraRT->Height()});
}

void UICamera::OnCameraPostRender(engine::Camera&) {
    if (!m_UsePostprocessRT || !m_CameraRT) return;
    onPostprocessCallback.Invoke(*m_CameraRT);
    engine::Material::SetGlobal(m_ShaderID_PostprocessRT, engine::TextureRef(m_CameraRT->ColorTexture()));
}

void UICamera::Describe(engine::Fields& fields) {
    fields("m_CurrentCamera", m_CurrentCamera)("m_UsePostprocessRT", m_UsePostprocessRT);
}

} // namespace pv
