#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/paint/model/PaintSizeType.h"

namespace engine {
class Transform;
} // namespace engine

namespace pv {

class IPaintRuntimeData;
class PaintTextureData;
class Room;

/// What the canvas input, the room numbers and the hints ask of the paint controller that they serve. Each takes the
/// one set on it (`host`), else `PaintControllerViewHost::Shared()`, which answers for the scene's paint controller.
/// Main thread.
class IPaintViewHost {
public:
    virtual ~IPaintViewHost() = default;

    /// A picture is being painted: taps and drags count.
    virtual bool IsPaintReady() const = 0;
    /// Ready, or the picture is finished.
    virtual bool IsPaintReadyOrFinished() const = 0;
    virtual PaintSizeType CurrentPaintSizeType() const = 0;
    /// The picture quad's size in the controller's local units.
    virtual glm::vec2 RendererSize() const = 0;
    /// The animated-picture scene is in use (it has zoom limits of its own).
    virtual bool IsUseAPScene() const = 0;
    /// The controller's object: labels and focus points are in its local coordinates.
    virtual engine::Transform& PaintTransform() const = 0;
    /// The point of the picture plane under a screen position (pixels from the bottom-left); the world origin when
    /// the ray misses.
    virtual glm::vec3 ScreenPosToWorldPos(glm::vec2 screenPos) const = 0;
    /// The world position of a grid pixel's centre (row 0 at the bottom).
    virtual glm::vec3 GridPosToWorldPos(int gx, int gy) const = 0;
    /// Ready, and the canvas runs neither a focus nor a reset tween.
    virtual bool CanFocusRoom() const = 0;
    /// Starts the focus tween on the room; false (after `onFinish(false)`) when it cannot.
    virtual bool FocusRoom(const Room& room, std::function<void(bool)> onFinish) = 0;
    virtual std::shared_ptr<IPaintRuntimeData> RuntimeData() const = 0;
    virtual std::shared_ptr<const PaintTextureData> TextureData() const = 0;
    /// The device counts as a tablet (its start view fits the paint area).
    virtual bool IsPad() const { return false; }
};

} // namespace pv
