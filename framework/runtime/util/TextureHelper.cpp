/*
 * Copies, scales, crops and overlays textures by drawing them into render targets and reading the
 * pixels back into a texture's own memory. The usual path takes a target of the wanted size, fills
 * it with a blit or with Quad, passes it to ReadBack and then gives it up. Targets from
 * GetTemporary must go back through ReleaseTemporary, while those from Create are freed by their
 * unique_ptr. Large reductions can go through SizeMipSteps and BlitSteps, which shrink by halves
 * instead of in one jump.
 */
#include "framework/runtime/util/TextureHelper.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureLoad.h"

namespace pv {

namespace {

// Shared settings for the textures made here: no mipmaps, and bilinear filtering with clamped
// edges unless the caller passes others.
engine::TextureOptions NewTextureOptions(engine::FilterMode filter = engine::FilterMode::Bilinear,
                                         engine::WrapMode wrap = engine::WrapMode::Clamp) {
    engine::TextureOptions options;
    options.mipmaps = false;
    options.filter = filter;
    options.wrap = wrap;
    return options;
}

/// Copies the target's pixels into the texture at (0, 0), converting to its format; the sizes must match.
void ReadBack(const engine::RenderTarget& target, engine::Texture& texture, bool apply) {
    // A size mismatch returns silently and leaves the texture as it was, so callers first bring
    // the target to the texture's size.
    if (target.Width() != texture.Width() || target.Height() != texture.Height()) return;
    const engine::Bytes rgba = target.ReadPixels();
    std::span<std::uint8_t> pixels = texture.Pixels();
    const std::size_t count = static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height());
    // The target is read as four bytes per pixel; a shorter result would make the copies below run
    // past its end.
    if (rgba.size() < count * 4) return;
    switch (texture.Format()) {
    case engine::TextureFormat::RGBA8:
        std::copy_n(rgba.begin(), count * 4, pixels.begin());
        break;
    case engine::TextureFormat::RGB24:
        // Drops every fourth byte: pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8.
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                pixels[i * 3 + c] = rgba[i * 4 + c];
        break;
    // Only RGBA8 and RGB24 can be filled; for other formats the pixels stay untouched and the
    // texture is not marked dirty.
    default:
        engine::Log::Error("TextureHelper: cannot read back into this texture format");
        return;
    }
    texture.MarkDirty();
    // With `apply` false the pixels are changed and marked, but calling Apply is left to the
    // caller.
    if (apply) texture.Apply(false);
}

// Draws one textured rectangle. Corners are fractions of the target, with (0, 0) at the bottom
// left as the projection sets it, so the same numbers fit a target of any size. Corners and uvs
// pair up by index and must run around the rectangle in order, since the two triangles share the
// diagonal from corner 0 to corner 2.
void Quad(const engine::RenderTarget& target, const engine::Material* material, const engine::Texture* texture,
          const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs) {
    std::array<engine::Vertex, 4> vertices;
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {corners[i], 0.0f};
        vertices[i].uv = uvs[i];
    }
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    engine::DrawState state;
    state.material = material;
    state.texture = texture;
    engine::Drawer::Immediate(target, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f), state, vertices, indices);
}

/// Blits the source through the halving steps into a target of the last step's size; intermediate targets are
/// temporary. The result is temporary too when `temporaryResult`, else owned by `owned`.
engine::RenderTarget* BlitSteps(const engine::Texture& src, const std::vector<glm::ivec2>& steps, bool temporaryResult,
                                std::unique_ptr<engine::RenderTarget>& owned) {
    // `current` is what the next blit reads; `previous` is the temporary target behind it, or null
    // while the source itself is being read.
    const engine::Texture* current = &src;
    engine::RenderTarget* previous = nullptr;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        engine::RenderTarget* next = nullptr;
        // Only the last step can be owned by the caller; the earlier ones are temporary in both
        // modes.
        if (last && !temporaryResult) {
            owned = engine::RenderTarget::Create(steps[i].x, steps[i].y);
            next = owned.get();
        } else {
            next = engine::RenderTarget::GetTemporary(steps[i].x, steps[i].y);
        }
        // The target of the step before is still held at this point and has to be given back
        // before leaving.
        if (!next) {
            if (previous) engine::RenderTarget::ReleaseTemporary(previous);
            return nullptr;
        }
        engine::Graphics::Blit(*current, *next);
        // Released only after the blit, because `current` is the colour texture of this very
        // target.
        if (previous) engine::RenderTarget::ReleaseTemporary(previous);
        previous = last ? nullptr : next;
        current = next->ColorTexture();
        if (last) return next;
    }
    // Reached only for an empty step list; SizeMipSteps yields at least the destination size.
    return nullptr;
}

} // namespace

engine::Material* TextureHelper::MaterialSet::renderPatternMat() {
    // Created on the first call and shared by all later ones. A null from a failed creation is
    // kept too, as the initialiser runs once.
    static std::unique_ptr<engine::Material> material = engine::Material::Create("UI/Default", "renderPatternMat");
    return material.get();
}

// Lists the sizes to blit through, ending with the destination. From 1024x1024 to 100x100 the
// steps are 512, 256, 128 and 100. Enlarging, shrinking to half or more of the width, or an aspect
// ratio differing by 0.1 or more gives the destination alone.
std::vector<glm::ivec2> TextureHelper::SizeMipSteps(int w, int h, int dw, int dh) {
    std::vector<glm::ivec2> steps;
    const bool sameAspect =
        h > 0 && dh > 0 && std::abs(static_cast<double>(w) / h - static_cast<double>(dw) / dh) < 0.1;
    if (sameAspect && dw < w / 2 && w / 2 > 0 && h / 2 > 0) {
        steps.push_back({w / 2, h / 2});
        int cw = w / 4, ch = h / 4;
        // Comparing widths is enough because the aspect ratios nearly agree. The test is strict so
        // that a halved width equal to the destination is not listed twice: 1024 to 256 gives 512,
        // then 256 from the final push.
        while (cw > dw && cw > 0 && ch > 0) {
            steps.push_back({cw, ch});
            cw /= 2;
            ch /= 2;
        }
    }
    steps.push_back({dw, dh});
    return steps;
}

// The target takes the destination's size, so the blit does the scaling and ReadBack sees equal
// sizes. The last argument is ignored.
void TextureHelper::GPUCopy(const engine::Texture* _src, engine::Texture* _dest, bool) {
    if (!_src || !_dest) return;
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(_dest->Width(), _dest->Height());
    if (!target) return;
    engine::Graphics::Blit(*_src, *target);
    ReadBack(*target, *_dest, true);
    engine::RenderTarget::ReleaseTemporary(target);
}

std::unique_ptr<engine::Texture> TextureHelper::CreateFrom(const engine::Texture* src, int newTexWidth,
                                                           int newTexHeight, bool) {
    if (!src) return nullptr;
    // The copy is RGBA8 whatever the source format, but keeps the source's filter and wrap modes.
    auto texture = engine::Texture::Create(newTexWidth, newTexHeight, engine::TextureFormat::RGBA8,
                                           NewTextureOptions(src->Filter(), src->Wrap()));
    if (!texture) return nullptr;
    GPUCopy(src, texture.get(), false);
    return texture;
}

std::unique_ptr<engine::Texture> TextureHelper::CreateFrom(const engine::RenderTarget* _src, bool _withAlpha) {
    if (!_src) return nullptr;
    // Without alpha the texture is RGB24, and ReadBack leaves the fourth channel out.
    auto texture = engine::Texture::Create(_src->Width(), _src->Height(),
                                           _withAlpha ? engine::TextureFormat::RGBA8 : engine::TextureFormat::RGB24,
                                           NewTextureOptions());
    if (!texture) return nullptr;
    ReadBack(*_src, *texture, true);
    return texture;
}

std::unique_ptr<engine::Texture> TextureHelper::CreateFromRT(const engine::RenderTarget* src, int expectedWidth,
                                                             int expectedHeight,
                                                             engine::TextureFormat createTextureFormat) {
    if (!src) return nullptr;
    // Declared at this level because `from` may point into it until the read at the end.
    std::unique_ptr<engine::RenderTarget> resized;
    const engine::RenderTarget* from = src;
    // A source that already has the expected size is read directly; only a resize needs its colour
    // texture and a second target.
    if (src->Width() != expectedWidth || src->Height() != expectedHeight) {
        if (!src->ColorTexture()) return nullptr;
        resized = engine::RenderTarget::Create(expectedWidth, expectedHeight);
        if (!resized) return nullptr;
        engine::Graphics::Blit(*src->ColorTexture(), *resized);
        from = resized.get();
    }
    auto texture = engine::Texture::Create(expectedWidth, expectedHeight, createTextureFormat, NewTextureOptions());
    if (!texture) return nullptr;
    ReadBack(*from, *texture, true);
    return texture;
}

void TextureHelper::LoadFromRT(engine::Texture* tex, const engine::RenderTarget* src, bool doApply) {
    if (!tex || !src) return;
    // Equal sizes need no blit. Otherwise the source is scaled to the texture, whose own size does
    // not change.
    if (src->Width() == tex->Width() && src->Height() == tex->Height()) {
        ReadBack(*src, *tex, doApply);
        return;
    }
    if (!src->ColorTexture()) return;
    auto resized = engine::RenderTarget::Create(tex->Width(), tex->Height());
    if (!resized) return;
    engine::Graphics::Blit(*src->ColorTexture(), *resized);
    ReadBack(*resized, *tex, doApply);
}

std::unique_ptr<engine::Texture> TextureHelper::CreateFromPath(const std::string& path) {
    if (path.empty()) return nullptr;
    // An unreadable file and undecodable data both give null, with no way for the caller to tell
    // them apart.
    auto bytes = engine::ReadFile(path);
    if (!bytes) return nullptr;
    auto image = engine::DecodeImage(*bytes, path);
    if (!image) return nullptr;
    return engine::TextureFromImage(*image, NewTextureOptions());
}

std::unique_ptr<engine::Texture> TextureHelper::CutTexture(const engine::Texture* _src, TextureRect _cutRect) {
    if (!_src) return nullptr;
    // The rectangle is in fractions of the source, and the product is cut to whole pixels: 0.25 of
    // a width of 301 gives 75.
    const int width = static_cast<int>(_cutRect.width * static_cast<float>(_src->Width()));
    const int height = static_cast<int>(_cutRect.height * static_cast<float>(_src->Height()));
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(width, height);
    if (!target) return nullptr;
    // Starts from transparent black, so that nothing the target held before can show through the
    // quad.
    target->Clear({0, 0, 0, 0});
    const float x = _cutRect.x, y = _cutRect.y, w = _cutRect.width, h = _cutRect.height;
    // The quad fills the whole target and the uvs do the cropping: x 0.25 with width 0.5 samples
    // the source from 0.25 to 0.75.
    Quad(*target, MaterialSet::renderPatternMat(), _src, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
         {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}});
    // The sizes match, so this reads the target directly. The pixels are copied into the texture,
    // which lets the target go right after.
    auto texture = CreateFromRT(target, width, height, engine::TextureFormat::RGBA8);
    engine::RenderTarget::ReleaseTemporary(target);
    return texture;
}

// Draws the source over the whole target, then the pattern on top; the order matters, as the
// second quad covers the first. The rectangle is in target pixels here, not in fractions as for
// CutTexture.
void TextureHelper::RenderPattern(engine::RenderTarget* target, const engine::Texture* srcTex,
                                  const engine::Texture* patternTex, TextureRect patternRect) {
    engine::Material* material = MaterialSet::renderPatternMat();
    if (!target || !srcTex || !patternTex || !material) return;
    const float w = static_cast<float>(target->Width()), h = static_cast<float>(target->Height());
    // Serves as both corners and uvs, which maps the full image onto the full target.
    const std::array<glm::vec2, 4> uvs{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    target->Clear({0, 0, 0, 0});
    Quad(*target, material, srcTex, uvs, uvs);
    // Pixels become the fractions Quad expects: on a target 200 wide, 50 to 100 becomes 0.25 to
    // 0.5.
    const float x0 = patternRect.xMin() / w, y0 = patternRect.yMin() / h;
    const float x1 = patternRect.xMax() / w, y1 = patternRect.yMax() / h;
    Quad(*target, material, patternTex, {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}}, uvs);
}

std::unique_ptr<engine::Texture> TextureHelper::PaintOnTexture2D(const engine::Texture* _src,
                                                                 const engine::Texture* _waterMark, TextureRect _rect) {
    if (!_src) return nullptr;
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(_src->Width(), _src->Height());
    if (!target) return nullptr;
    RenderPattern(target, _src, _waterMark, _rect);
    // Passing false makes the result RGB24, so transparency in the source is not carried over.
    auto texture = CreateFrom(target, false);
    engine::RenderTarget::ReleaseTemporary(target);
    return texture;
}

void TextureHelper::SafeBlit(const engine::Texture* src, engine::RenderTarget* dest) {
    if (src && dest) engine::Graphics::Blit(*src, *dest);
}

void TextureHelper::RenderToTexture2D(const engine::Material* mat, engine::Texture* dest, bool apply) {
    if (!mat || !dest) return;
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(dest->Width(), dest->Height());
    if (!target) return;
    // The material gets a plain white texture as input, so the picture comes from the material
    // itself.
    engine::Graphics::Blit(engine::Texture::White(), *target, mat);
    ReadBack(*target, *dest, apply);
    engine::RenderTarget::ReleaseTemporary(target);
}

std::unique_ptr<engine::Texture> TextureHelper::RenderToTexture2D(const engine::Material* mat, int width, int height) {
    if (!mat) return nullptr;
    auto texture = engine::Texture::Create(width, height, engine::TextureFormat::RGBA8, NewTextureOptions());
    if (!texture) return nullptr;
    RenderToTexture2D(mat, texture.get(), true);
    return texture;
}

// Ignores the two sizes before the destination and draws once at the final size; there is no
// source image to halve.
std::unique_ptr<engine::Texture> TextureHelper::RenderToTexture2D_UseSizeMip(const engine::Material* mat, int, int,
                                                                             int destWidth, int destHeight) {
    return RenderToTexture2D(mat, destWidth, destHeight);
}

// Scales in a single blit, and unlike CreateFrom does not take over the source's filter and wrap
// modes.
std::unique_ptr<engine::Texture> TextureHelper::RenderTextureToTexture2D(const engine::Texture* srcTex, int destWidth,
                                                                         int destHeight) {
    if (!srcTex) return nullptr;
    auto texture = engine::Texture::Create(destWidth, destHeight, engine::TextureFormat::RGBA8, NewTextureOptions());
    if (!texture) return nullptr;
    engine::RenderTarget* target = engine::RenderTarget::GetTemporary(destWidth, destHeight);
    if (!target) return nullptr;
    engine::Graphics::Blit(*srcTex, *target);
    ReadBack(*target, *texture, true);
    engine::RenderTarget::ReleaseTemporary(target);
    return texture;
}

std::unique_ptr<engine::Texture> TextureHelper::RenderTextureToTexture2D_UseSizeMip(const engine::Texture* srcTex,
                                                                                    int destWidth, int destHeight) {
    if (!srcTex) return nullptr;
    // Made before the blits, so a failure here leaves no temporary target to give back.
    auto texture = engine::Texture::Create(destWidth, destHeight, engine::TextureFormat::RGBA8, NewTextureOptions());
    if (!texture) return nullptr;
    // Stays empty, because a temporary result is asked for; the returned target must therefore be
    // released below.
    std::unique_ptr<engine::RenderTarget> unused;
    engine::RenderTarget* last =
        BlitSteps(*srcTex, SizeMipSteps(srcTex->Width(), srcTex->Height(), destWidth, destHeight), true, unused);
    if (!last) return nullptr;
    ReadBack(*last, *texture, true);
    engine::RenderTarget::ReleaseTemporary(last);
    return texture;
}

std::unique_ptr<engine::RenderTarget> TextureHelper::RenderTextureToRT(const engine::Texture* srcTex, int destWidth,
                                                                       int destHeight, bool useSizeMip) {
    if (!srcTex) return nullptr;
    std::unique_ptr<engine::RenderTarget> result;
    // Without the halving steps the list holds just the destination, so both modes share one path.
    const auto steps = useSizeMip ? SizeMipSteps(srcTex->Width(), srcTex->Height(), destWidth, destHeight)
                                  : std::vector<glm::ivec2>{{destWidth, destHeight}};
    // The returned pointer can be dropped: on success `result` owns that same target, and on
    // failure it is null.
    BlitSteps(*srcTex, steps, false, result);
    return result;
}

} // namespace pv
