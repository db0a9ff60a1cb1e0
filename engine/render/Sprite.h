#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

/// A part of a texture to draw: an image of a UI graphic, a frame of an animation.
struct Sprite {
    TextureRef texture;
    /// The part of the texture: u0, v0 (bottom-left), u1, v1 (top-right).
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    /// Its size in pixels.
    glm::vec2 size{0.0f};
    /// The point it is placed by, from (0, 0) at the bottom-left to (1, 1) at the top-right.
    glm::vec2 pivot{0.5f};
    /// Nine-slice margins in pixels: left, bottom, right, top. The corners keep their size, the edges and the middle
    /// stretch.
    glm::vec4 border{0.0f};

    /// A sprite over all of a texture.
    static Sprite Of(const Texture& texture);
    bool HasBorder() const { return border != glm::vec4(0.0f); }
};

/// Appends the quads that draw `sprite` over `rect` (x, y, width, height): one quad, or the nine of a sliced sprite,
/// whose margins are scaled by `borderScale` (and shrunk to fit a rect smaller than the margins).
void AppendSprite(Mesh& mesh, const Sprite& sprite, const glm::vec4& rect, glm::u8vec4 color, bool sliced,
                  float borderScale = 1.0f);

} // namespace engine
