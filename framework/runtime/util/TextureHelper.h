#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {
class Material;
class RenderTarget;
} // namespace engine

namespace pv {

/// A rectangle: position of its bottom-left corner and size.
struct TextureRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
};

/// GPU-side texture work: copies and rescales through render targets, read-backs, drawing a material into a
/// texture, cutting a part, stamping a pattern, and reduction by repeated halving for clean thumbnails. Every
/// operation does nothing (or gives none) when an input is missing; temporary targets come from the renderer's pool.
/// Textures made here have no mipmaps and keep their pixels readable. Main thread only, with the GL context current.
class TextureHelper {
public:
    struct MaterialSet {
        /// The material that draws sources and patterns: made on first use, kept for the process.
        static engine::Material* renderPatternMat();
    };

    static void GPUCopy(const engine::Texture* _src, engine::Texture* _dest, bool _makeDDestNoLongerReadable);
    /// A rescaled copy with the source's filter and wrap modes.
    static std::unique_ptr<engine::Texture> CreateFrom(const engine::Texture* src, int newTexWidth, int newTexHeight,
                                                       bool makeDestNoLongerReadable);
    /// RGBA with `_withAlpha`, else RGB.
    static std::unique_ptr<engine::Texture> CreateFrom(const engine::RenderTarget* _src, bool _withAlpha);
    static std::unique_ptr<engine::Texture>
    CreateFromRT(const engine::RenderTarget* src, int expectedWidth, int expectedHeight,
                 engine::TextureFormat createTextureFormat = engine::TextureFormat::RGBA8);
    /// Into the existing texture at its own size; uploaded only with `doApply`.
    static void LoadFromRT(engine::Texture* tex, const engine::RenderTarget* src, bool doApply);
    /// None for an empty path, a missing file or one that does not decode.
    static std::unique_ptr<engine::Texture> CreateFromPath(const std::string& path);
    /// `_cutRect` in texture coordinates (0 to 1).
    static std::unique_ptr<engine::Texture> CutTexture(const engine::Texture* _src, TextureRect _cutRect);
    /// Draws the source over the whole target, then the pattern over `patternRect` (pixels of the target, from
    /// its bottom-left corner).
    static void RenderPattern(engine::RenderTarget* target, const engine::Texture* srcTex,
                              const engine::Texture* patternTex, TextureRect patternRect);
    /// The source with the watermark stamped on it, without alpha.
    static std::unique_ptr<engine::Texture> PaintOnTexture2D(const engine::Texture* _src,
                                                             const engine::Texture* _waterMark, TextureRect _rect);
    static void SafeBlit(const engine::Texture* src, engine::RenderTarget* dest);
    static void RenderToTexture2D(const engine::Material* mat, engine::Texture* dest, bool apply);
    static std::unique_ptr<engine::Texture> RenderToTexture2D(const engine::Material* mat, int width, int height);
    static std::unique_ptr<engine::Texture> RenderToTexture2D_UseSizeMip(const engine::Material* mat, int srcWidth,
                                                                         int srcHeight, int destWidth, int destHeight);
    static std::unique_ptr<engine::Texture> RenderTextureToTexture2D(const engine::Texture* srcTex, int destWidth,
                                                                     int destHeight);
    static std::unique_ptr<engine::Texture> RenderTextureToTexture2D_UseSizeMip(const engine::Texture* srcTex,
                                                                                int destWidth, int destHeight);
    /// The caller owns the target.
    static std::unique_ptr<engine::RenderTarget> RenderTextureToRT(const engine::Texture* srcTex, int destWidth,
                                                                   int destHeight, bool useSizeMip);

    /// The intermediate sizes of a reduction by halving from (w, h) to (dw, dh), the destination last; only the
    /// destination when halving is not worth it (other aspect, or not below half the source). Never a size of 0.
    static std::vector<glm::ivec2> SizeMipSteps(int w, int h, int dw, int dh);
};

} // namespace pv
