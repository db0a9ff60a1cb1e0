#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/paintview/animated/APAreaMark.h"

namespace engine {
class Camera;
class Material;
class RenderTarget;
} // namespace engine

namespace pv {

/// The camera beside it renders the animated scene, between StartRendering and StopRendering, into the render
/// target "APSceneRT", which it publishes as the global texture "_APSceneRT" for the picture's material. After the
/// scene, the target's alpha is cleared and the masks of the started areas write theirs, so that the alpha says
/// where the scene shows through the picture. Main thread only.
class APSceneCamera : public engine::Component {
public:
    static constexpr int kSquareSize = 1024;
    static constexpr int kTallWidth = 750;
    static constexpr int kTallHeight = 1500;

    void StartRendering();
    void StopRendering();
    bool IsRendering() const { return m_StartRendering; }
    /// 750 x 1500 for a tall picture, else 1024 x 1024; the target is made again only when its size changes.
    void ApplySizeType(APSizeType sizeType);
    void CheckRenderTarget(int width, int height);
    void ReleaseRenderTarget();
    /// Renders one frame now.
    void RenderScene();
    engine::RenderTarget* GetRenderTarget() const { return m_RenderRT.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateAlphaClear();

    engine::Handle<engine::Camera> m_Camera;
    std::unique_ptr<engine::RenderTarget> m_RenderRT;
    std::unique_ptr<engine::Material> m_AlphaClearMaterial;
    int m_RenderWidth = kSquareSize;
    int m_RenderHeight = kSquareSize;
    bool m_IsRendering = false;
    bool m_StartRendering = false;
};

} // namespace pv
