/*
 * Wraps one engine texture and a raw pointer to its pixels: writers change the bytes and mark them
 * dirty, and ApplyIfNeed uploads them.
 */
#include "game/paint/canvas/PaintTexture.h"

#include "engine/core/Assert.h"

namespace pv {

PaintTexture::PaintTexture(int width, int height, engine::TextureFormat format, std::string name)
    : m_Width(width), m_Height(height) {
    ENGINE_ASSERT_MAIN_THREAD();
    const engine::TextureOptions options{
        .mipmaps = false, .filter = engine::FilterMode::Bilinear, .wrap = engine::WrapMode::Clamp};
    m_TargetTex = engine::Texture::Create(width, height, format, options, std::move(name));
    // Points into the texture's own memory, so it is valid only while m_TargetTex lives.
    if (m_TargetTex) m_Bytes = m_TargetTex->Pixels().data();
}

void PaintTexture::SetDirty() {
    if (m_TargetTex) m_TargetTex->MarkDirty();
}

void PaintTexture::SetDirty(const engine::IntRect& rect) {
    if (m_TargetTex) m_TargetTex->MarkDirty(rect);
}

bool PaintTexture::ApplyIfNeed() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_IsDisposed || !m_TargetTex || !m_TargetTex->IsDirty()) return false;
    return m_TargetTex->Apply(false);
}

// Drops the pointer along with the texture; later marks and uploads then do nothing.
void PaintTexture::Dispose() {
    ENGINE_ASSERT_MAIN_THREAD();
    m_TargetTex.reset();
    m_Bytes = nullptr;
    m_IsDisposed = true;
}

} // namespace pv
