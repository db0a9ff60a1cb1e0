#pragma once

#include "game/paint/view/IPaintViewHost.h"

namespace pv {

/// The scene's paint controller, as the view sees it. Without a controller nothing is ready and nothing can be
/// focused. Main thread.
class PaintControllerViewHost : public IPaintViewHost {
public:
    static PaintControllerViewHost& Shared();
    /// `host` when set, else the shared one.
    static IPaintViewHost& Or(IPaintViewHost* host) { return host ? *host : Shared(); }

    bool IsPaintReady() const override;
    bool IsPaintReadyOrFinished() const override;
    PaintSizeType CurrentPaintSizeType() const override;
    glm::vec2 RendererSize() const override;
    bool IsUseAPScene() const override;
    engine::Transform& PaintTransform() const override;
    glm::vec3 ScreenPosToWorldPos(glm::vec2 screenPos) const override;
    glm::vec3 GridPosToWorldPos(int gx, int gy) const override;
    bool CanFocusRoom() const override;
    bool FocusRoom(const Room& room, std::function<void(bool)> onFinish) override;
    std::shared_ptr<IPaintRuntimeData> RuntimeData() const override;
    std::shared_ptr<const PaintTextureData> TextureData() const override;
    bool IsPad() const override;
};

} // namespace pv
