/*
 * Bakes a colour gradient into one-row textures and caches them by key. The key only selects the
 * cache slot: whichever key is asked for, the pixels come from colorGradient as it is at that
 * moment, and later changes to it don't reach a ramp already cached.
 */
#include "game/core/util/ColorRampCreator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, ColorRampCreator);

void ColorRampCreator::Describe(engine::Fields& fields) {
    fields("colorGradient", colorGradient)("tempTexture", tempTexture);
}

engine::Texture* ColorRampCreator::GetTexture(const std::string& key) {
    if (tempTexture) return tempTexture.Get();
    if (key.empty()) return nullptr;
    // The cache keeps ownership, so callers must not delete the result. A failed creation leaves a
    // null entry, and the next request tries again.
    auto& cached = m_RampTexCacheDic[key];
    if (!cached) cached = CreateNewRampTexture(kWidth);
    return cached.get();
}

std::unique_ptr<engine::Texture> ColorRampCreator::CreateNewRampTexture(int width) const {
    auto texture = engine::Texture::Create(
        width, 1, engine::TextureFormat::RGBA8,
        engine::Texture::Options{.filter = engine::FilterMode::Bilinear, .wrap = engine::WrapMode::Clamp}, "ColorRamp");
    if (!texture) return nullptr;
    auto pixels = texture->Pixels();
    for (int i = 0; i < width; ++i) {
        const glm::vec4 color = colorGradient.Evaluate(static_cast<float>(i) / static_cast<float>(width));
        // Clamping first keeps the rounded value within a byte: 0.5 becomes 128, and 1.7 becomes
        // 255.
        for (int c = 0; c < 4; ++c)
            pixels[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255));
    }
    texture->MarkDirty();
    texture->Apply();
    return texture;
}

} // namespace pv
