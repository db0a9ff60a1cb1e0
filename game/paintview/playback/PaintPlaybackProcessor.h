#pragma once

#include <array>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "game/paint/canvas/PaintTexture.h"
#include "game/paint/model/PaintTextureData.h"

namespace pv {

/// The replay's paint texture, written in place room by room and uploaded at most once a frame:
/// - RGBA "playbackPaintTex": alpha 0 unpainted (the colour may stand there already), alpha 255 shown; lines (unless
///   rooms carry their outlines) and invalid rooms are opaque from the start;
/// - Alpha8 "playbackPaintTex(8bit)" for pictures shown with their own colour image: 0 unpainted, else painted.
/// Reads the current grid data while it fills (the line pixels). Main thread only.
class PaintPlaybackProcessor {
public:
    PaintPlaybackProcessor() = default;
    ~PaintPlaybackProcessor() { Destroy(); }
    PaintPlaybackProcessor(const PaintPlaybackProcessor&) = delete;
    PaintPlaybackProcessor& operator=(const PaintPlaybackProcessor&) = delete;

    /// Makes and fills the texture for the picture; keeps and makes nothing without data.
    void Create(std::shared_ptr<PaintTextureData> data);
    void Reset();
    void Destroy();
    /// The room, its outline included, with its sub-rooms (RGBA) or alone (Alpha8).
    void PaintRoom(const Room* room);
    /// Back to the unpainted picture that Create made.
    void ClearAllRooms();
    /// Uploads what changed: the rectangle of the texture it sent (its pixels), none when nothing was.
    std::optional<engine::IntRect> Tick();
    bool Flush() { return Tick().has_value(); }
    engine::Texture* GetPaintTexture() const;
    const std::shared_ptr<PaintTextureData>& GetPaintTextureData() const { return m_PaintTextureData; }
    void PaintPixel(int index, Color32 color);
    void PaintPixel(int x, int y, Color32 color);

    bool IsUse8BitPaintTex() const { return m_Use8BitPaintTex; }
    bool IsClear() const { return m_IsClear; }

private:
    void FillInitialPaintColors();
    void FillInitial8BitPaintColors();

    std::unique_ptr<PaintTexture_Color32_Unsafe> m_PaintTex;
    std::unique_ptr<PaintTexture_Alpha8_Unsafe> m_Paint8BitTex;
    bool m_Use8BitPaintTex = false;
    std::shared_ptr<PaintTextureData> m_PaintTextureData;
    bool m_IsClear = true;
};

/// The render target that windows show and the recorder captures: half the picture's width, the picture's shape.
/// Made on the first Prepare and kept while the size stays. Main thread only.
class PaintPlaybackRenderTex {
public:
    /// The size for a picture: w = width / 2, h = round-half-even(height / width * w).
    static glm::ivec2 CalcSize(int paintWidth, int paintHeight);
    void Prepare(int paintWidth, int paintHeight);
    /// Discards the target's contents and draws the material's first pass over all of it, or only inside `area` (the
    /// target's pixels), where the rest keeps what it holds.
    static void Draw(engine::RenderTarget& target, const engine::Material& material,
                     std::optional<engine::IntRect> area = std::nullopt);
    /// The pixels of a target of `targetSize` that read any pixel of `paint` (a rectangle of a picture of `paintSize`)
    /// when the picture is drawn over all of the target with bilinear sampling, a pixel to spare each side.
    static engine::IntRect TargetArea(glm::ivec2 paintSize, glm::ivec2 targetSize, const engine::IntRect& paint);
    /// One quad of the material over `corners` (bottom-left, top-left, top-right, bottom-right) of the target as a
    /// unit square, with texture coordinates 0 to 1.
    static void DrawQuad(const engine::RenderTarget& target, const engine::Material& material,
                         const std::array<glm::vec2, 4>& corners);
    void Destroy() { m_RT.reset(); }
    engine::RenderTarget* current() const { return m_RT.get(); }

private:
    std::unique_ptr<engine::RenderTarget> m_RT;
};

} // namespace pv
