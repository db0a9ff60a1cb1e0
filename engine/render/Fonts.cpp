/*
 * Finds, opens and caches the font faces that text is drawn with. Chain turns a family and a
 * weight into an ordered list of faces by asking Match for each name; Match queries Fontconfig and
 * passes the resulting file to Open, which loads it into both FreeType and HarfBuzz. FaceFor then
 * picks a face per character, going back to Fontconfig only for characters that the chain lacks.
 * The pointers handed out belong to m_Faces and live until the Fonts is destroyed.
 */
#include "engine/render/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>

#include <hb-ot.h>
#include <hb.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::unique_ptr<Fonts> s_Fonts;

std::string ToLower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 names can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

} // namespace

bool FontFace::HasGlyph(char32_t codepoint) const {
    // Index 0 is the "missing glyph" box in FreeType, so it means the character is absent.
    return FT_Get_Char_Index(static_cast<FT_Face>(ftFace), codepoint) != 0;
}

const std::vector<std::string>& Fonts::DefaultFamilies() {
    static const std::vector<std::string> families = {"Quicksand", "Inter", "WenQuanYi Micro Hei"};
    return families;
}

Fonts& Fonts::Instance() {
    // The constructor is private, so std::make_unique could not reach it.
    if (!s_Fonts) s_Fonts.reset(new Fonts());
    return *s_Fonts;
}

Fonts::Fonts() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) Log::Error("FreeType does not start; no text can be drawn");
    m_Library = library;
    FcInit();
}

Fonts::~Fonts() {
    // Faces go before the library: FT_Done_FreeType releases every face still open, and a later
    // FT_Done_Face would free it twice.
    for (auto& face : m_Faces) {
        hb_font_destroy(static_cast<hb_font_t*>(face->hbFont));
        FT_Done_Face(static_cast<FT_Face>(face->ftFace));
    }
    if (m_Library) FT_Done_FreeType(static_cast<FT_Library>(m_Library));
}

// Reuses a face with the same path and index, so comparing pointers is enough to tell whether two
// families led to the same face. Returns null, after logging, when FreeType cannot open the file.
FontFace* Fonts::Open(const std::string& path, int index) {
    for (auto& face : m_Faces)
        if (face->path == path && face->index == index) return face.get();
    FT_Face ftFace = nullptr;
    if (!m_Library || FT_New_Face(static_cast<FT_Library>(m_Library), path.c_str(), index, &ftFace) != 0) {
        Log::Error("Font {} cannot be opened", path);
        return nullptr;
    }
    auto face = std::make_unique<FontFace>();
    face->path = path;
    face->index = index;
    face->family = ftFace->family_name ? ftFace->family_name : "";
    face->bold = (ftFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    // Fonts without scalable outlines can report 0 units per em; 1000 keeps the divisions below
    // defined.
    face->unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 1000.0f;
    face->ascender = ftFace->ascender / face->unitsPerEm;
    face->descender = ftFace->descender / face->unitsPerEm;
    // FreeType's descender is negative, so adding it subtracts the depth. With height 1250,
    // ascender 950, descender -250 and 1000 units per em, the gap is 50 / 1000 = 0.05 em.
    face->lineGap = std::max(0.0f, (ftFace->height - ftFace->ascender + ftFace->descender) / face->unitsPerEm);
    face->ftFace = ftFace;

    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_ot_font_set_funcs(hbFont);
    const int scale = static_cast<int>(face->unitsPerEm);
    hb_font_set_scale(hbFont, scale, scale);
    // The font holds its own reference to the face, and the face to the blob, so only the local
    // references are dropped here.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    face->hbFont = hbFont;
    return m_Faces.emplace_back(std::move(face)).get();
}

FontFace* Fonts::Match(std::string_view family, bool bold, char32_t codepoint) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (codepoint) {
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, codepoint);
        // The pattern keeps its own reference to the set, which is why the local one can be
        // released right after.
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcCharSetDestroy(charset);
    }
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FontFace* face = nullptr;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    const bool named = FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch;
    // Fontconfig always answers with something; a family asked for by name counts only when it is that family.
    const bool wanted =
        family.empty() || (named && ToLower(reinterpret_cast<const char*>(matchedFamily)) == ToLower(family));
    if (wanted && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        face = Open(reinterpret_cast<const char*>(file), index);
    // The file and family strings belong to the match, so it is destroyed only after Open has used
    // them.
    FcPatternDestroy(match);
    return face;
}

const std::vector<FontFace*>& Fonts::Chain(std::string_view family, bool bold) {
    // The family is kept as spelled, so "Inter" and "inter" get separate entries, though they lead
    // to the same faces.
    const std::string key = fmt::format("{}|{}", family, bold);
    if (const auto found = m_Chains.find(key); found != m_Chains.end()) return found->second;
    std::vector<std::string> families;
    if (!family.empty()) families.emplace_back(family);
    // A default that was asked for by name is not tried twice: "inter" gives inter, Quicksand,
    // WenQuanYi Micro Hei.
    for (const auto& name : DefaultFamilies())
        if (ToLower(name) != ToLower(family)) families.push_back(name);
    std::vector<FontFace*> chain;
    for (const auto& name : families) {
        FontFace* face = Match(name, bold, 0);
        if (!face) {
            Log::Warning("Font family '{}' is not installed", name);
            continue;
        }
        if (std::find(chain.begin(), chain.end(), face) == chain.end()) chain.push_back(face);
    }
    // With none of the families installed, any face Fontconfig offers for the letter 'a' will do.
    if (chain.empty())
        if (FontFace* any = Match({}, bold, 'a')) chain.push_back(any);
    if (chain.empty()) Log::Error("No font is installed; text stays empty");
    return m_Chains.emplace(key, std::move(chain)).first->second;
}

FontFace* Fonts::FaceFor(const std::vector<FontFace*>& chain, char32_t codepoint) {
    for (FontFace* face : chain)
        if (face->HasGlyph(codepoint)) return face;
    // A null face here records an earlier search that found nothing, which spares asking
    // Fontconfig again for that character.
    for (const auto& [character, face] : m_Fallbacks)
        if (character == codepoint) return face ? face : (chain.empty() ? nullptr : chain.front());
    FontFace* found = Match({}, false, codepoint);
    // Fontconfig returns its closest match, which may still lack the character.
    if (found && !found->HasGlyph(codepoint)) found = nullptr;
    m_Fallbacks.emplace_back(codepoint, found);
    return found ? found : (chain.empty() ? nullptr : chain.front());
}

} // namespace engine
