/*
 * Rasterises glyphs with FreeType on demand and packs them into shared texture pages. Get looks a
 * key up and, on a miss, has Rasterise render the glyph, reserve room through Place and copy the
 * pixels into the page's memory. The changed rectangle is only marked there, so Apply has to run
 * before drawing for new glyphs to reach the GPU. Space is never given back for a single glyph;
 * Shutdown drops everything at once.
 */
#include "engine/render/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"

namespace engine {

namespace {

std::unique_ptr<GlyphAtlas> s_Atlas;
// Empty pixels around each glyph, so that bilinear sampling never reads a neighbour.
constexpr int kPadding = 1;

struct Bitmap {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<std::uint8_t> pixels; // rows top first, as FreeType makes them
};

// Packs the rows tightly. FreeType's pitch is signed and may exceed the width, so the source steps
// by pitch and the copy by width. The copy is needed because FreeType reuses or frees its own
// buffer.
Bitmap Copy(const FT_Bitmap& bitmap, int left, int top) {
    Bitmap copy{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), left, top, {}};
    copy.pixels.resize(static_cast<std::size_t>(copy.width) * copy.height);
    for (int row = 0; row < copy.height; ++row)
        std::memcpy(copy.pixels.data() + static_cast<std::size_t>(row) * copy.width,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                    static_cast<std::size_t>(copy.width));
    return copy;
}

} // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const GlyphKey& key) const {
    std::size_t hash = std::hash<const void*>()(key.face);
    hash = hash * 31 + key.glyph;
    hash = hash * 31 + key.pixelSize;
    hash = hash * 31 + key.outline;
    // Multiplying by 4 frees the two lowest bits for the flags, so the four combinations of
    // embolden and distanceField always hash differently for otherwise equal keys.
    return hash * 4 + (key.embolden ? 2 : 0) + (key.distanceField ? 1 : 0);
}

GlyphAtlas& GlyphAtlas::Instance() {
    if (!s_Atlas) s_Atlas = std::make_unique<GlyphAtlas>();
    return *s_Atlas;
}

// Entries and textures obtained earlier are gone after this; the next Instance call starts with an
// empty atlas.
void GlyphAtlas::Shutdown() {
    s_Atlas.reset();
}

const GlyphEntry& GlyphAtlas::Get(const GlyphKey& key) {
    const auto found = m_Entries.find(key);
    if (found != m_Entries.end()) return found->second;
    // Empty results are stored too, so a glyph that failed or has no pixels is not rasterised
    // again. The returned reference survives later insertions, because unordered_map does not move
    // its elements.
    return m_Entries.emplace(key, Rasterise(key)).first->second;
}

Texture* GlyphAtlas::Page(int page) const {
    return page >= 0 && page < PageCount() ? m_Pages[static_cast<std::size_t>(page)].texture.get() : nullptr;
}

void GlyphAtlas::Apply() {
    for (auto& page : m_Pages)
        page.texture->Apply(false);
}

bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
    // This check also ends the loop below: whatever passes it fits an empty page, so one new page
    // is always enough.
    if (width > PageSize || height > PageSize) return false;
    // Shelves: glyphs left to right in rows as tall as their tallest glyph, a new page when the last one is full.
    for (std::size_t index = m_Pages.empty() ? 0 : m_Pages.size() - 1; index < m_Pages.size() + 1; ++index) {
        if (index == m_Pages.size()) {
            auto texture =
                Texture::Create(PageSize, PageSize, TextureFormat::Alpha8, fmt::format("Glyphs {}", m_Pages.size()));
            if (!texture) return false;
            m_Pages.push_back({std::move(texture)});
        }
        Sheet& current = m_Pages[index];
        // With 1000 pixels of a shelf used, a glyph 30 wide would end at 1030, beyond 1024, so a
        // new shelf opens above the tallest glyph of the current one.
        if (current.shelfX + width > PageSize) {
            current.shelfY += current.shelfHeight;
            current.shelfX = 0;
            current.shelfHeight = 0;
        }
        if (current.shelfY + height > PageSize) continue;
        page = static_cast<int>(index);
        x = current.shelfX;
        y = current.shelfY;
        current.shelfX += width;
        current.shelfHeight = std::max(current.shelfHeight, height);
        return true;
    }
    return false;
}

GlyphEntry GlyphAtlas::Rasterise(const GlyphKey& key) {
    auto* face = static_cast<FT_Face>(key.face->ftFace);
    auto* library = static_cast<FT_Library>(Fonts::Instance().Library());
    FT_Set_Pixel_Sizes(face, 0, key.pixelSize);
    const FT_Int32 flags =
        key.distanceField ? FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP : FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, key.glyph, flags) != 0) return {};
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    // The strength is in 1/64 pixel and grows with the size: at 32 px it is 96 / 64 = 1.5 pixels.
    // Only the width changes, so the glyph keeps its height.
    if (key.embolden) FT_Outline_EmboldenXY(&slot->outline, key.pixelSize * 3, 0);

    Bitmap bitmap;
    if (key.outline > 0) {
        FT_Glyph glyph = nullptr;
        FT_Stroker stroker = nullptr;
        if (FT_Get_Glyph(slot, &glyph) != 0 || FT_Stroker_New(library, &stroker) != 0) return {};
        FT_Stroker_Set(stroker, key.outline, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Takes the outer border only (inside is false) and replaces the glyph with it, destroying
        // the original. The result is the glyph grown by the radius, not a hollow ring.
        FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
        FT_Stroker_Done(stroker);
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
            const auto* rendered = reinterpret_cast<FT_BitmapGlyph>(glyph);
            bitmap = Copy(rendered->bitmap, rendered->left, rendered->top);
        }
        // The conversion puts the bitmap glyph in place of the outline on success and leaves the
        // outline on failure, so this frees whichever is left.
        FT_Done_Glyph(glyph);
    } else if (key.distanceField) {
        FT_Int spread = DistanceFieldSpread;
        // The spread is a setting of the library's renderer, not of the glyph, so it is set before
        // the render that depends on it.
        FT_Property_Set(library, "sdf", "spread", &spread);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return {};
        bitmap = Copy(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    } else {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
        bitmap = Copy(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }
    // Spaces end here with page -1 and take no room in the atlas.
    if (bitmap.width == 0 || bitmap.height == 0) return {};

    int page = 0, x = 0, y = 0;
    // The padding is reserved on both sides: a 20 x 30 glyph takes 22 x 32 pixels.
    if (!Place(bitmap.width + 2 * kPadding, bitmap.height + 2 * kPadding, page, x, y)) {
        Log::Error("Glyph {} at {} px does not fit the glyph atlas", key.glyph, key.pixelSize);
        return {};
    }
    Texture& texture = *m_Pages[static_cast<std::size_t>(page)].texture;
    auto pixels = texture.Pixels();
    x += kPadding;
    y += kPadding;
    // Rows go in bottom first, like every texture's.
    for (int row = 0; row < bitmap.height; ++row) {
        // Flips the image: for a height of 30, row 0 of the page takes source row 29.
        const std::uint8_t* source =
            bitmap.pixels.data() + static_cast<std::size_t>(bitmap.height - 1 - row) * bitmap.width;
        std::memcpy(pixels.data() + static_cast<std::size_t>(y + row) * PageSize + x, source,
                    static_cast<std::size_t>(bitmap.width));
    }
    texture.MarkDirty({x, y, bitmap.width, bitmap.height});

    GlyphEntry entry;
    entry.page = page;
    constexpr float size = PageSize;
    entry.uv = {x / size, y / size, (x + bitmap.width) / size, (y + bitmap.height) / size};
    // FreeType's top is the distance from the baseline up to the first row. With top 20 and height
    // 26 the box starts at -6, six pixels below the baseline.
    entry.offset = {static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - bitmap.height)};
    entry.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    return entry;
}

} // namespace engine
