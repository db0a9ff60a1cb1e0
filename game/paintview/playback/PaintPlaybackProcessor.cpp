/*
 * Keeps the replay's paint in a CPU-side texture and draws it into a half-size render target.
 * Create picks one of two textures, full colour or 8-bit alpha, and fills it with the unpainted
 * picture; PaintRoom and PaintPixel then change its pixels. Tick sends pending changes to the
 * texture and returns the rectangle they cover. TargetArea converts such a paint rectangle into
 * target pixels, so that Draw can redraw just that part.
 */
#include "game/paintview/playback/PaintPlaybackProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Drawer.h"
#include "game/paint/canvas/PaintStartFill.h"

namespace pv {
namespace {

/// The pixels a room's paint touches: its box, one more pixel around it for the outline.
engine::IntRect PaintRect(const Room& room) {
    RoomBounds bounds = room.bounds;
    // Sub-rooms may reach outside the room's own box, so the box is widened to hold them before
    // the margin is added.
    for (const auto& sub : room.subRooms)
        bounds.EncapsulateBounds(sub->bounds);
    // With left 10 and width() 4 the rectangle starts at 9 and is 7 wide, covering columns 9 to
    // 15.
    return {bounds.left - 1, bounds.down - 1, bounds.width() + 3, bounds.height() + 3};
}

} // namespace

void PaintPlaybackProcessor::Create(std::shared_ptr<PaintTextureData> data) {
    // Null data leaves the current replay as it is; anything else first drops the old textures, so
    // that at most one of the two exists afterwards.
    if (!data) return;
    if (!m_IsClear) Reset();
    m_PaintTextureData = std::move(data);
    m_IsClear = false;
    const auto& picture = *m_PaintTextureData;
    // Remembered for the processor's later calls, which choose their texture by this flag and must
    // agree with the one created here.
    m_Use8BitPaintTex = picture.useOriginalPicColors;
    if (m_Use8BitPaintTex) {
        m_Paint8BitTex =
            std::make_unique<PaintTexture_Alpha8_Unsafe>(picture.width, picture.height, "playbackPaintTex(8bit)");
        FillInitial8BitPaintColors();
        m_Paint8BitTex->SetDirty();
    } else {
        m_PaintTex = std::make_unique<PaintTexture_Color32_Unsafe>(picture.width, picture.height, "playbackPaintTex");
        FillInitialPaintColors();
        m_PaintTex->SetDirty();
    }
}

void PaintPlaybackProcessor::FillInitial8BitPaintColors() {
    // The texture check also guards the picture data dereferenced next: Destroy releases both
    // together. The fill writes straight into pixel memory, so marking the texture dirty is left
    // to the caller.
    if (!m_Paint8BitTex || !m_Paint8BitTex->GetTexture()) return;
    FillStartPaintAlpha(*m_PaintTextureData, m_Paint8BitTex->GetPixelsReference());
}

void PaintPlaybackProcessor::FillInitialPaintColors() {
    if (!m_PaintTex || !m_PaintTex->GetTexture()) return;
    // The time-lapse draws its lines black whatever the picture's own line colour.
    FillStartPaintColors(*m_PaintTextureData, m_PaintTex->GetPixelsReference(), Color32{0, 0, 0, 0});
}

void PaintPlaybackProcessor::PaintRoom(const Room* room) {
    if (!room || m_IsClear) return;
    if (m_Use8BitPaintTex) {
        if (!m_Paint8BitTex || !m_Paint8BitTex->GetTexture()) return;
        std::uint8_t* alpha = m_Paint8BitTex->GetPixelsReference();
        // This texture holds one byte per pixel, so of the room's colour only alpha is stored.
        const std::uint8_t value = room->color.a;
        room->ForEachGrid(true, [&](int i) { alpha[i] = value; });
        m_Paint8BitTex->SetDirty(PaintRect(*room));
        return;
    }
    if (!m_PaintTex || !m_PaintTex->GetTexture()) return;
    Color32* pixels = m_PaintTex->GetPixelsReference();
    room->ForEachGrid(true, [&](int i) { pixels[i] = room->color; });
    // Painted after the room itself, so where the two share a pixel the sub-room's colour is the
    // one that stays.
    for (const auto& sub : room->subRooms)
        sub->ForEachGrid(true, [&](int i) { pixels[i] = sub->color; });
    // The writes above go through a raw pointer. Without this call Tick would see a texture that
    // is not dirty and skip it.
    m_PaintTex->SetDirty(PaintRect(*room));
}

// Takes the replay back to its unpainted start while keeping the textures and the picture, unlike
// Reset, which gives them up.
void PaintPlaybackProcessor::ClearAllRooms() {
    if (m_IsClear) return;
    if (m_Use8BitPaintTex) {
        FillInitial8BitPaintColors();
        if (m_Paint8BitTex) m_Paint8BitTex->SetDirty();
    } else {
        FillInitialPaintColors();
        if (m_PaintTex) m_PaintTex->SetDirty();
    }
}

std::optional<engine::IntRect> PaintPlaybackProcessor::Tick() {
    std::optional<engine::IntRect> sent;
    const auto apply = [&](PaintTexture* texture) {
        if (!texture || !texture->IsDirty()) return;
        // Taken before ApplyIfNeed, while it still describes the changes about to be sent.
        const engine::IntRect dirty = texture->GetTexture()->DirtyRect();
        // The rectangle counts only if the apply took place. An empty result tells the caller that
        // the paint did not change in this Tick.
        if (texture->ApplyIfNeed()) sent = sent ? sent->Union(dirty) : dirty;
    };
    apply(m_PaintTex.get());
    apply(m_Paint8BitTex.get());
    return sent;
}

// Null before Create and after Reset. Create builds a new texture each time, so a pointer fetched
// earlier has to be fetched again.
engine::Texture* PaintPlaybackProcessor::GetPaintTexture() const {
    if (m_Use8BitPaintTex) return m_Paint8BitTex ? m_Paint8BitTex->GetTexture() : nullptr;
    return m_PaintTex ? m_PaintTex->GetTexture() : nullptr;
}

// The index counts pixels row by row and must lie inside the picture. In 8-bit mode just the alpha
// of the colour is used.
void PaintPlaybackProcessor::PaintPixel(int index, Color32 color) {
    if (m_Use8BitPaintTex) {
        if (m_Paint8BitTex && m_Paint8BitTex->GetTexture()) m_Paint8BitTex->SetAlpha(index, color.a);
    } else if (m_PaintTex && m_PaintTex->GetTexture()) {
        m_PaintTex->SetPixel32(index, color);
    }
}

void PaintPlaybackProcessor::PaintPixel(int x, int y, Color32 color) {
    if (!m_PaintTextureData) return;
    // In a picture 100 wide, x 3 and y 2 give index 203. An x of 100 would give 300, the start of
    // the next row, so x must stay below the width.
    PaintPixel(x + y * m_PaintTextureData->width, color);
}

void PaintPlaybackProcessor::Reset() {
    // Destroy frees the textures but leaves m_IsClear alone; setting it here makes PaintRoom and
    // ClearAllRooms return early until the next Create.
    Destroy();
    m_IsClear = true;
}

void PaintPlaybackProcessor::Destroy() {
    if (m_PaintTex) m_PaintTex->Dispose();
    if (m_Paint8BitTex) m_Paint8BitTex->Dispose();
    m_PaintTex.reset();
    m_Paint8BitTex.reset();
    m_PaintTextureData.reset();
}

// Halves the width, rounding down, and derives the height from that result to keep the picture's
// proportions: 1025 x 1000 gives 512 x 500, from 499.51.
glm::ivec2 PaintPlaybackRenderTex::CalcSize(int paintWidth, int paintHeight) {
    const int w = paintWidth / 2;
    // Has to stand before the division by paintWidth below.
    if (paintWidth <= 0) return {0, 0};
    const double h = static_cast<double>(paintHeight) / paintWidth * w;
    // Rounds to the nearest integer; in the default rounding mode a half goes to the even
    // neighbour, so 4 x 5 gives 2 x 2.
    return {w, static_cast<int>(std::nearbyint(h))};
}

void PaintPlaybackRenderTex::Prepare(int paintWidth, int paintHeight) {
    const glm::ivec2 size = CalcSize(paintWidth, paintHeight);
    // Keeping a target of the right size keeps pointers to it valid across replays. Its old
    // content stays too, until the next Draw.
    if (m_RT && m_RT->Width() == size.x && m_RT->Height() == size.y) return;
    // The old target is let go before the new one is made, so the two do not take up memory at the
    // same time.
    m_RT.reset();
    // The replay's shader writes every pixel opaque: a target without alpha lets the screens that show it draw it
    // without blending and leave out what lies under it.
    m_RT = engine::RenderTarget::Create(size.x, size.y, {.alpha = false}, "playbackRT");
}

void PaintPlaybackRenderTex::Draw(engine::RenderTarget& target, const engine::Material& material,
                                  std::optional<engine::IntRect> area) {
    // Set before the clear, so that clearing and drawing are held to the same area and the rest of
    // the target keeps its picture. An empty optional means no limit, and that is restored at the
    // end for whoever draws into the target next.
    target.SetDrawArea(area);
    target.Clear({0, 0, 0, 0});
    DrawQuad(target, material, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    target.SetDrawArea(std::nullopt);
}

engine::IntRect PaintPlaybackRenderTex::TargetArea(glm::ivec2 paintSize, glm::ivec2 targetSize,
                                                   const engine::IntRect& paint) {
    if (paintSize.x <= 0 || paintSize.y <= 0) return {};
    // A target pixel's middle samples the picture between the two pixels on each side of where it falls; the
    // rectangle one picture pixel wider each side, scaled and rounded outwards, holds every target pixel that reads it.
    const auto span = [](int from, int to, int paint, int target) {
        const double scale = static_cast<double>(target) / paint;
        // For paint columns 100 to 150 on a 2048 wide picture and a 1024 wide target, lo is
        // floor(49.5) - 1 = 48 and hi is ceil(75.5) + 1 = 77, so the area starts at 48 and is 29
        // wide. The ends are then clamped to the target.
        const int lo = static_cast<int>(std::floor((from - 1) * scale)) - 1;
        const int hi = static_cast<int>(std::ceil((to + 1) * scale)) + 1;
        return std::pair{std::max(lo, 0), std::min(hi, target)};
    };
    const auto [x0, x1] = span(paint.x, paint.Right(), paintSize.x, targetSize.x);
    const auto [y0, y1] = span(paint.y, paint.Top(), paintSize.y, targetSize.y);
    // A rectangle lying wholly outside the target leaves nothing after clamping and gives an empty
    // area.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Corners are fractions of the target and must come as bottom left, top left, top right, bottom
// right, since each is paired with the texture coordinate at the same index. Another order would
// turn or mirror the image.
void PaintPlaybackRenderTex::DrawQuad(const engine::RenderTarget& target, const engine::Material& material,
                                      const std::array<glm::vec2, 4>& corners) {
    const std::array<glm::vec2, 4> uvs{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    std::array<engine::Vertex, 4> vertices;
    for (std::size_t i = 0; i < 4; ++i) {
        vertices[i].position = {corners[i], 0.0f};
        vertices[i].uv = uvs[i];
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    engine::DrawState state;
    state.material = &material;
    // The projection maps 0 to 1 onto the whole target, with y = 0 at the bottom, so callers need
    // not know its pixel size.
    engine::Drawer::Immediate(target, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f), state, vertices, indices);
}

} // namespace pv
