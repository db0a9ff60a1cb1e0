/*
 * Owns the off-screen target of the animated scene and keeps the camera on the same object pointed
 * at it. ApplySizeType picks the size, and CheckRenderTarget makes the target, hands it to the
 * camera and publishes its colour texture; StartRendering and StopRendering just switch the
 * camera. The first target also brings a large quad that writes zero alpha between the scene and
 * the area masks.
 */
#include "game/paintview/animated/APSceneCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/paintview/animated/APSprite.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APSceneCamera);

namespace {
constexpr const char* kGlobalTexture = "_APSceneRT";
// Far larger than any scene: the clear covers the whole view.
constexpr float kClearHalfSize = 100;
} // namespace

void APSceneCamera::Awake() {
    m_Camera = GetComponent<engine::Camera>();
    // The camera stays off until StartRendering, so it draws no frame before it has been asked to.
    if (auto* camera = m_Camera.Get()) camera->SetEnabled(false);
}

void APSceneCamera::OnDestroy() {
    ReleaseRenderTarget();
}

void APSceneCamera::CreateAlphaClear() {
    // The material doubles as the mark that the quad exists, so remaking the target for another
    // size adds no second one. Without a renderer nothing is made, and the next new target tries
    // again.
    if (m_AlphaClearMaterial || !engine::Renderer::Exists()) return;
    // Drawn after the scene and before the masks: nothing shows through until an area has started.
    m_AlphaClearMaterial = engine::Material::Create("PaintGame/AnimPicAreaMask", "area_mask_clear");
    if (m_AlphaClearMaterial) m_AlphaClearMaterial->SetFloat("_MaskAlpha", 0);
    auto* object = engine::Object::Create("area_mask_clear", &transform());
    object->SetLayer(gameObject().layer());
    // Ten units along the camera's own z axis; as a child of the camera, the quad follows it
    // wherever it goes.
    object->transform().SetLocalPosition({0, 0, 10});
    auto* clear = object->AddComponent<APMaskMesh>();
    const auto vertex = [](float x, float y) { return engine::Vertex{{x, y, 0}, {255, 255, 255, 255}, {0, 0}}; };
    clear->mesh.AddQuad(vertex(-kClearHalfSize, -kClearHalfSize), vertex(-kClearHalfSize, kClearHalfSize),
                        vertex(kClearHalfSize, kClearHalfSize), vertex(kClearHalfSize, -kClearHalfSize));
    clear->material = m_AlphaClearMaterial.get();
    clear->sort.layer = engine::SortingLayers::Add("Overlay");
    // Area masks use order 0 on this layer, so each shown mask writes its alpha after this clear.
    clear->sort.order = -1;
}

void APSceneCamera::StartRendering() {
    m_StartRendering = true;
    if (auto* camera = m_Camera.Get()) camera->SetEnabled(true);
}

void APSceneCamera::StopRendering() {
    m_StartRendering = false;
    if (auto* camera = m_Camera.Get()) camera->SetEnabled(false);
}

void APSceneCamera::ApplySizeType(APSizeType sizeType) {
    const bool tall = sizeType == APSizeType::_1x2;
    m_RenderWidth = tall ? kTallWidth : kSquareSize;
    m_RenderHeight = tall ? kTallHeight : kSquareSize;
    CheckRenderTarget(m_RenderWidth, m_RenderHeight);
}

void APSceneCamera::CheckRenderTarget(int width, int height) {
    // A target of the right size is kept, which makes this cheap enough for RenderScene to call
    // each time.
    if (m_RenderRT && m_RenderRT->Width() == width && m_RenderRT->Height() == height) return;
    ReleaseRenderTarget();
    CreateAlphaClear();
    m_RenderRT = engine::RenderTarget::Create(width, height, "APSceneRT");
    if (!m_RenderRT) return;
    if (auto* camera = m_Camera.Get()) {
        camera->SetTargetTexture(engine::Handle<engine::Tracked>(m_RenderRT.get()), {width, height});
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = glm::vec4(0);
    }
    engine::Material::SetGlobalTexture(kGlobalTexture, engine::TextureRef(m_RenderRT->ColorTexture()));
}

void APSceneCamera::ReleaseRenderTarget() {
    if (!m_RenderRT) return;
    // The camera lets go of the target before it is destroyed, and the global texture is cleared
    // after, so neither keeps pointing at freed memory.
    if (auto* camera = m_Camera.Get()) camera->SetTargetTexture(nullptr, {0, 0});
    m_RenderRT.reset();
    engine::Material::ClearGlobal(kGlobalTexture);
}

void APSceneCamera::RenderScene() {
    // Stops a nested call, should something run by camera->Render() ask for a frame again. It is
    // separate from m_StartRendering, which this method does not consult.
    if (m_IsRendering) return;
    CheckRenderTarget(m_RenderWidth, m_RenderHeight);
    auto* camera = m_Camera.Get();
    if (!camera || !m_RenderRT) return;
    m_IsRendering = true;
    camera->Render();
    m_IsRendering = false;
}

} // namespace pv
