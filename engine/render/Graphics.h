#pragma once

#include <glm/mat4x4.hpp>

#include "engine/render/Material.h"

namespace engine {

class RenderTarget;

/// Drawing that is not a batch of sprites. Main thread.
class Graphics {
public:
    /// Draws `source` over all of `destination` through one pass of a material (the Renderer's copy when null), with
    /// the source as `_MainTex`. The material's blend mode applies; the copy replaces what was there.
    static void Blit(const Texture& source, const RenderTarget& destination, const Material* material = nullptr,
                     int pass = 0);
    /// A view-projection matrix that maps (0, 0) to the bottom-left and (width, height) to the top-right corner.
    static glm::mat4 PixelProjection(float width, float height);
    /// Waits until every drawing command issued so far has run (timing a frame's drawing).
    static void Finish();
};

} // namespace engine
