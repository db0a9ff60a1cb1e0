/*
 * Stands in for the paint controller in view tests, answering from plain public fields that a test
 * sets directly and from the transform of the canvas object. The `ready` flag gates focusing and,
 * together with `finished`, the texture, so flipping one field changes several answers at once. A
 * focus that is accepted stays open until the test calls the parked callback itself.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/paint/canvas/PaintRuntimeData.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/view/IPaintViewHost.h"

namespace pv::test {

/// A paint controller as the view sees it: a 10 x 10 picture quad on `canvas`, centred on its origin.
class FakePaintViewHost : public IPaintViewHost {
public:
    explicit FakePaintViewHost(engine::Object* canvas) : m_Canvas(canvas) {}

    bool IsPaintReady() const override { return ready; }
    bool IsPaintReadyOrFinished() const override { return ready || finished; }
    PaintSizeType CurrentPaintSizeType() const override { return sizeType; }
    glm::vec2 RendererSize() const override { return rendererSize; }
    bool IsUseAPScene() const override { return apScene; }
    engine::Transform& PaintTransform() const override { return m_Canvas->transform(); }
    glm::vec3 ScreenPosToWorldPos(glm::vec2 screenPos) const override {
        // Depth 10 serves the camera conversion only; z is then replaced so the point lies in the
        // canvas plane. Without a main camera x and y are 0.
        const engine::Camera* camera = engine::Camera::main();
        glm::vec3 world = camera ? camera->ScreenToWorldPoint({screenPos, 10}) : glm::vec3(0);
        world.z = m_Canvas->transform().position().z;
        return world;
    }
    glm::vec3 GridPosToWorldPos(int gx, int gy) const override {
        const int w = texture ? texture->width : 1;
        const int h = texture ? texture->height : 1;
        // The centre of the cell in canvas space: with width 1000 and size 10, gx 0 gives -5 + 10
        // * 0.5 / 1000 = -4.995. Without a texture the grid counts as one cell, whose centre is
        // the origin.
        const glm::vec3 local{-rendererSize.x / 2 + rendererSize.x * (static_cast<float>(gx) + 0.5f) / w,
                              -rendererSize.y / 2 + rendererSize.y * (static_cast<float>(gy) + 0.5f) / h, 0};
        return m_Canvas->transform().TransformPoint(local);
    }
    bool CanFocusRoom() const override { return ready && canFocus; }
    bool FocusRoom(const Room& room, std::function<void(bool)> onFinish) override {
        // Recorded before the check, so refused requests are listed too.
        focused.push_back(room.roomID);
        if (!CanFocusRoom()) {
            onFinish(false);
            return false;
        }
        // A second accepted request replaces the first callback without calling it.
        pendingFocus = std::move(onFinish);
        return true;
    }
    std::shared_ptr<IPaintRuntimeData> RuntimeData() const override { return runtime; }
    /// Like the controller's, none until the picture is ready.
    std::shared_ptr<const PaintTextureData> TextureData() const override {
        return ready || finished ? texture : nullptr;
    }

    bool ready = true;
    bool finished = false;
    bool canFocus = true;
    bool apScene = false;
    PaintSizeType sizeType = PaintSizeType::_1_1;
    glm::vec2 rendererSize{10, 10};
    std::shared_ptr<PaintRuntimeData> runtime;
    std::shared_ptr<PaintTextureData> texture;
    std::vector<int> focused;
    std::function<void(bool)> pendingFocus;

private:
    // Not owned; the canvas has to outlive this host.
    engine::Object* m_Canvas;
};

} // namespace pv::test
