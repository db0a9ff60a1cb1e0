#pragma once

#include <memory>

#include "framework/runtime/core/Singleton.h"
#include "framework/runtime/util/TextureHelper.h"

namespace engine {
class RenderTarget;
class Resources;
class Texture;
} // namespace engine

namespace pv {

/// Stamps the game's mark into the bottom-right corner of an exported picture. The mark is the built-in image
/// "shuiyin", read once when the stamper is first used. Main thread, with the GL context current.
class PaintWaterMarker : public Singleton<PaintWaterMarker> {
public:
    static constexpr const char* kWaterMarkResource = "shuiyin";

    /// Where the built-in images are; set once at start, before the first use.
    static void SetBuiltinResources(std::shared_ptr<const engine::Resources> resources);

    /// The mark's scale on a picture of that width: a tenth of a 1024-pixel picture's mark per ~100 pixels, held
    /// between half and full size.
    static float GetSizeScale(float targetWidth);
    /// The mark's rectangle in target pixels from the bottom-left corner: 5 pixels from the right edge, 2 above the
    /// bottom, at the scale of the target's width whatever its height.
    TextureRect CalcMarkPosRect(float targetWidth, float targetHeight) const;

    /// A new RGBA texture of the target's pixels with the mark on them; none without a target. The caller owns it.
    std::unique_ptr<engine::Texture> PaintFromRT(const engine::RenderTarget* rt) const;
    /// Stamps the mark into the texture itself and uploads it; nothing without a texture.
    void PaintOnTexture2D(engine::Texture* tex) const;

    /// Callers stamp only when the picture still needs its mark and this is on.
    bool ShouldUseWaterMark() const { return m_UseWaterMark; }
    /// None when the built-in image is missing; stamping then draws nothing over the picture.
    const engine::Texture* WaterMarkTexture() const { return m_WaterMarkTex.get(); }

protected:
    void OnInit() override;

private:
    std::unique_ptr<engine::Texture> m_WaterMarkTex;
    bool m_UseWaterMark = true;
};

} // namespace pv
