#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One font file's face, opened once for shaping and rasterising.
struct FontFace {
    std::string path;
    std::string family;
    int index = 0;
    bool bold = false; ///< the face itself is bold; otherwise bold text is emboldened when drawn
    float unitsPerEm = 1000;
    /// In em: ascender above the baseline (positive), descender below it (negative), line gap.
    float ascender = 0.8f, descender = -0.2f, lineGap = 0.0f;
    void* ftFace = nullptr; ///< FT_Face
    void* hbFont = nullptr; ///< hb_font_t, scaled to font units

    bool HasGlyph(char32_t codepoint) const;
};

/// The faces text is drawn with: a chain of families tried in order for every character (the game's own font first,
/// then fonts for Cyrillic and for Chinese, Japanese and Korean), and, for a character that none of them has, whatever
/// Fontconfig finds for it. Owned by the text code for the whole run; main thread only.
class Fonts {
public:
    /// The default chain: Quicksand, Inter, WenQuanYi Micro Hei.
    static const std::vector<std::string>& DefaultFamilies();

    static Fonts& Instance();
    ~Fonts();

    /// The chain for a text: `family` (when not empty) ahead of the default ones, regular or bold. The reference stays
    /// valid for the life of the Fonts.
    const std::vector<FontFace*>& Chain(std::string_view family, bool bold);
    /// The first face of the chain that has the character; a face Fontconfig found for it; else the chain's first.
    FontFace* FaceFor(const std::vector<FontFace*>& chain, char32_t codepoint);
    /// The FreeType library handle (FT_Library).
    void* Library() const { return m_Library; }

private:
    Fonts();
    FontFace* Open(const std::string& path, int index);
    FontFace* Match(std::string_view family, bool bold, char32_t codepoint);

    void* m_Library = nullptr;
    std::vector<std::unique_ptr<FontFace>> m_Faces;
    /// By family and weight; a map, so that a chain handed out stays where it is when others are added.
    std::map<std::string, std::vector<FontFace*>, std::less<>> m_Chains;
    std::vector<std::pair<char32_t, FontFace*>> m_Fallbacks;
};

} // namespace engine
