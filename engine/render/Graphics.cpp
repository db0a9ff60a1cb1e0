/*
 * Draws a full-target quad through a material, and offers a pixel-space projection and a wait for
 * the GPU.
 */
#include "engine/render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

void Graphics::Blit(const Texture& source, const RenderTarget& destination, const Material* material, int pass) {
    if (!material) material = Renderer::Instance().BlitMaterial();
    if (!material) return;
    // The corners are already in clip space, so the identity matrix makes them cover the whole
    // target.
    const Vertex corners[4] = {
        {{-1, -1, 0}, {255, 255, 255, 255}, {0, 0}},
        {{-1, 1, 0}, {255, 255, 255, 255}, {0, 1}},
        {{1, 1, 0}, {255, 255, 255, 255}, {1, 1}},
        {{1, -1, 0}, {255, 255, 255, 255}, {1, 0}},
    };
    constexpr std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    Drawer::Immediate(destination, glm::mat4(1.0f), {.material = material, .pass = pass, .texture = &source}, corners,
                      indices);
}

glm::mat4 Graphics::PixelProjection(float width, float height) {
    // For 800 x 600, the point (400, 300) lands at the centre, (0, 0), in clip space.
    return glm::ortho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
}

void Graphics::Finish() {
    glFinish();
}

} // namespace engine
