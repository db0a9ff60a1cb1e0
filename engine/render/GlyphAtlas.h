#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct FontFace;

/// How one glyph is rasterised.
struct GlyphKey {
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    /// Pixels per em; for distance fields the fixed size of the field.
    std::uint16_t pixelSize = 0;
    /// Outline width in 1/64 pixel; 0 for the glyph itself.
    std::uint16_t outline = 0;
    bool embolden = false;
    bool distanceField = false;
    bool operator==(const GlyphKey&) const = default;
};

/// Where a rasterised glyph is: its page, texture coordinates and its box in pixels relative to the pen position on
/// the baseline (x to the right, y up).
struct GlyphEntry {
    int page = -1;
    glm::vec4 uv{0.0f}; ///< u0, v0 (bottom), u1, v1 (top)
    glm::vec2 offset{0.0f}, size{0.0f};
};

/// Glyph bitmaps packed into Alpha8 pages, uploaded by dirty rectangle before they are drawn. A distance-field glyph
/// holds 0.5 at the outline, more inside. Main thread only; owned by the text code for the whole run.
class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;
    /// The size distance-field glyphs are made at, and how far their field reaches beyond the outline, in pixels.
    static constexpr int DistanceFieldSize = 48;
    static constexpr int DistanceFieldSpread = 6;

    static GlyphAtlas& Instance();
    /// Drops every page (a fresh game in a test; the end of the Renderer).
    static void Shutdown();

    /// Rasterises on first use. An entry without a page (empty glyphs such as spaces) draws nothing.
    const GlyphEntry& Get(const GlyphKey& key);
    Texture* Page(int page) const;
    int PageCount() const { return static_cast<int>(m_Pages.size()); }
    /// Uploads what was added since the last call.
    void Apply();

private:
    struct KeyHash {
        std::size_t operator()(const GlyphKey& key) const;
    };
    struct Sheet {
        std::unique_ptr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    GlyphEntry Rasterise(const GlyphKey& key);
    bool Place(int width, int height, int& page, int& x, int& y);

    std::unordered_map<GlyphKey, GlyphEntry, KeyHash> m_Entries;
    std::vector<Sheet> m_Pages;
};

} // namespace engine
