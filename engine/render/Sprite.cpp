/*
 * Turns a sprite and a target rect into quads of a mesh, cutting both the rect and the texture
 * area into a three by three grid when the sprite is sliced.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

Sprite Sprite::Of(const Texture& texture) {
    return {.texture = &texture, .size = glm::vec2(texture.Size())};
}

void AppendSprite(Mesh& mesh, const Sprite& sprite, const glm::vec4& rect, glm::u8vec4 color, bool sliced,
                  float borderScale) {
    const auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // Drops empty cells, such as the column of a zero margin, and rects without area.
        if (x1 <= x0 || y1 <= y0) return;
        mesh.AddQuad({{x0, y0, 0}, color, {u0, v0}}, {{x0, y1, 0}, color, {u0, v1}}, {{x1, y1, 0}, color, {u1, v1}},
                     {{x1, y0, 0}, color, {u1, v0}});
    };
    const glm::vec4& uv = sprite.uv;
    if (!sliced || !sprite.HasBorder() || sprite.size.x <= 0 || sprite.size.y <= 0) {
        quad(rect.x, rect.y, rect.x + rect.z, rect.y + rect.w, uv.x, uv.y, uv.z, uv.w);
        return;
    }
    // Margins in drawing units, shrunk together when the rect is narrower or lower than both of them.
    glm::vec4 margin = sprite.border * borderScale;
    // Margins of 30 and 10 in a rect 20 wide get the factor 0.5 and become 15 and 5, which leaves
    // no middle column.
    const float fitX = margin.x + margin.z > rect.z ? rect.z / (margin.x + margin.z) : 1.0f;
    const float fitY = margin.y + margin.w > rect.w ? rect.w / (margin.y + margin.w) : 1.0f;
    margin *= glm::vec4(fitX, fitY, fitX, fitY);
    const float xs[4] = {rect.x, rect.x + margin.x, rect.x + rect.z - margin.z, rect.x + rect.z};
    const float ys[4] = {rect.y, rect.y + margin.y, rect.y + rect.w - margin.w, rect.y + rect.w};
    const glm::vec2 uvPerPixel = glm::vec2(uv.z - uv.x, uv.w - uv.y) / sprite.size;
    // The texture cuts use the unscaled border: 10 of 100 pixels cuts at a tenth of the uv range,
    // whatever borderScale or the shrinking did to the margins.
    const float us[4] = {uv.x, uv.x + sprite.border.x * uvPerPixel.x, uv.z - sprite.border.z * uvPerPixel.x, uv.z};
    const float vs[4] = {uv.y, uv.y + sprite.border.y * uvPerPixel.y, uv.w - sprite.border.w * uvPerPixel.y, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            quad(xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row], us[column + 1], vs[row + 1]);
}

} // namespace engine
