/*
 * Draws one quad with the given material into a throwaway one-pixel target, so the shader variant
 * its keywords select gets used once.
 */
#include "game/paint/effects/VariantWarmUp.h"

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vertex.h"

namespace pv {

void WarmUpVariant(engine::Material& material) {
    if (!engine::Renderer::Exists()) return;
    auto pixel = engine::RenderTarget::Create(1, 1, "variantWarmUp");
    if (!pixel) return;
    // Under the identity matrix these corners span -1 to 1, all of clip space in x and y, so the
    // single pixel is covered.
    const engine::Vertex corners[4] = {{.position = {-1, -1, 0}, .uv = {0, 0}},
                                       {.position = {-1, 1, 0}, .uv = {0, 1}},
                                       {.position = {1, 1, 0}, .uv = {1, 1}},
                                       {.position = {1, -1, 0}, .uv = {1, 0}}};
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    engine::Drawer::Immediate(*pixel, glm::mat4(1), {.material = &material}, corners, indices);
}

} // namespace pv
