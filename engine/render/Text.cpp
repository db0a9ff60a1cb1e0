/*
 * Turns a UTF-8 string into textured quads and hands them to a drawer. Build decodes the text,
 * reads its tags into spans, splits it into paragraphs and shapes them into glyphs measured in em,
 * then breaks the glyphs into lines, trying several sizes when best fit is on, and finally places
 * them in the box and looks up their atlas entries. PreferredSize stops after the line breaking.
 * Draw takes the finished mesh and groups its quads by atlas page. Lines point into the shaped
 * paragraphs, so the Shaped value has to outlive the layout made from it.
 */
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <hb.h>

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// How far italic glyphs lean: x moves by this much per unit of height above the baseline.
constexpr float kItalicShear = 0.21f;
// Emboldening a face that has no bold widens each glyph by this much of the size.
constexpr float kEmboldenPerSize = 3.0f / 64.0f;
// Larger text is drawn from glyphs of this size and scaled up: 320 units at one pixel per unit
// uses 256-pixel glyphs at a scale of 1.25.
constexpr int kMaxPixelSize = 256;

// The look shared by a run of characters, which refer to it by index because the span list grows
// while they are read.
struct Span {
    bool bold = false, italic = false;
    bool colored = false;
    glm::vec4 color{1.0f};
};

struct Char {
    char32_t codepoint;
    int span;
};

// Holds no absolute size, so one shaping serves all the sizes that best fit tries.
struct Glyph {
    FontFace* face;
    std::uint32_t index;
    int cluster;                     // the first character of the paragraph that it shows
    float advance, offsetX, offsetY; // in em
    int span;
    bool embolden;
};

struct Paragraph {
    std::vector<Char> chars;
    std::vector<Glyph> glyphs;
    std::vector<bool> breakBefore; // per character
};

// Must stay in place while a Layout is in use: a Line keeps a pointer to its paragraph, and Build
// keeps pointers to the spans.
struct Shaped {
    std::vector<Span> spans;
    std::vector<Paragraph> paragraphs;
    FontFace* primary = nullptr;
};

// The glyph range excludes `end`. The range may finish in spaces, but the width leaves them out.
struct Line {
    const Paragraph* paragraph;
    int first, end; // glyphs
    float width;
};

struct Layout {
    std::vector<Line> lines;
    float size = 0, lineHeight = 0, ascender = 0;
    glm::vec2 extent{0.0f};
    bool overflows = false;
};

// Reads one sequence per step by taking the payload bits of the lead byte and adding six bits for
// each following byte. E2 82 AC gives 2, then 130, then 0x20AC.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell the length; 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        char32_t codepoint = length == 1 ? byte : length == 2 ? byte & 31 : length == 3 ? byte & 15 : byte & 7;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next >> 6) == 2;
            codepoint = codepoint << 6 | (next & 63);
        }
        // Only one byte is skipped after an error, so that reading picks up again at the next good
        // lead byte. A text that ends in E2 82 yields two replacement characters.
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Keys are lower case because ParseColor lowers its input before the search.
const std::map<std::string, glm::vec4, std::less<>> kColorNames = {
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}},
};

// Accepts a name, #RRGGBB or #RRGGBBAA, optionally in matching quotes. On nullopt the caller shows
// the whole tag as text.
std::optional<glm::vec4> ParseColor(std::u32string_view value) {
    std::string text;
    for (const char32_t c : value) {
        // Rejecting anything beyond ASCII first keeps the argument of tolower in its valid range
        // and the cast to char lossless.
        if (c > 127) return std::nullopt;
        text.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
    }
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    if (const auto named = kColorNames.find(text); named != kColorNames.end()) return named->second;
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    glm::vec4 color{1.0f};
    // Seven characters give channels 0 to 2 and leave alpha at 1; nine give all four.
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const std::string digits = text.substr(1 + channel * 2, 2);
        // Both digits are checked because stoi alone would accept "1g" as 1 and would throw on
        // "gg".
        if (!std::isxdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[1])))
            return std::nullopt;
        color[static_cast<int>(channel)] = static_cast<float>(std::stoi(digits, nullptr, 16)) / 255.0f;
    }
    return color;
}

// Splits the text into characters with their spans, reading the rich-text tags.
void ReadRichText(const std::u32string& text, const TextStyle& style, std::vector<Span>& spans,
                  std::vector<Char>& chars) {
    // The base style is always span 0, so spans.back() below is valid even before the first
    // character.
    spans.push_back({style.bold, style.italic, false, style.color});
    std::vector<int> colorStack;
    int boldDepth = 0, italicDepth = 0;
    glm::vec4 color{0.0f};
    bool colored = false;
    // Gives the index of the span for the present tag state and adds one only when the look
    // differs from the last. It runs per character, so "a<b></b>c" stays a single span.
    const auto current = [&] {
        Span span{style.bold || boldDepth > 0, style.italic || italicDepth > 0, colored, colored ? color : style.color};
        const Span& last = spans.back();
        if (last.bold != span.bold || last.italic != span.italic || last.colored != span.colored ||
            last.color != span.color)
            spans.push_back(span);
        return static_cast<int>(spans.size()) - 1;
    };
    std::vector<glm::vec4> colors;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (style.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::u32string::npos) {
                const std::u32string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                // Depth counters let tags nest: in "<b><b>x</b>y</b>" the y is still bold. A
                // closing tag with nothing open counts as unknown and is shown.
                if (tag == U"b")
                    ++boldDepth;
                else if (tag == U"/b" && boldDepth > 0)
                    --boldDepth;
                else if (tag == U"i")
                    ++italicDepth;
                else if (tag == U"/i" && italicDepth > 0)
                    --italicDepth;
                else if (tag.starts_with(U"color=")) {
                    const auto parsed = ParseColor(tag.substr(6));
                    if (parsed) {
                        colors.push_back(*parsed);
                        color = *parsed;
                        colored = true;
                    } else
                        known = false;
                } else if (tag == U"/color" && !colors.empty()) {
                    // Returns to the enclosing colour, or to the style's own when no tag is left
                    // open.
                    colors.pop_back();
                    colored = !colors.empty();
                    if (colored) color = colors.back();
                } else
                    known = false;
                // Jumps to the '>' and lets the loop step past it. For an unknown tag the '<' is
                // kept as a plain character and the rest of the tag follows it into the text.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        chars.push_back({text[i], current()});
    }
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Scripts written without spaces between words, so a line may break beside these characters. The
// ranges take in kana, Hangul and full-width forms.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that never start a line, and ones that never end one.
constexpr std::u32string_view kNoLineStart =
    U",.!?;:%)]}、。，．：；！？）］｝」』〉》】〕ー…‥・ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々";
constexpr std::u32string_view kNoLineEnd = U"([{（［｛「『〈《【〔";

// The prohibitions come first and win over the permission in the last line: a CJK character
// followed by a full stop stays with it, although CJK alone would allow the break.
bool CanBreakBetween(char32_t before, char32_t after) {
    // No break falls before a space, so a run of spaces stays at the end of the line and the next
    // line starts with the word.
    if (IsSpace(after)) return false;
    if (kNoLineStart.find(after) != std::u32string_view::npos) return false;
    if (kNoLineEnd.find(before) != std::u32string_view::npos) return false;
    return IsSpace(before) || before == '-' || IsCjk(before) || IsCjk(after);
}

// The first face of the chain that has every character of the paragraph's spans of that weight; none when no face
// has them all.
FontFace* WholeFace(const std::vector<FontFace*>& chain, const std::vector<Char>& chars, const std::vector<Span>& spans,
                    bool bold) {
    for (FontFace* face : chain)
        if (std::ranges::all_of(chars, [&](const Char& c) {
                // Characters of the other weight are passed over. When the paragraph has none of
                // this weight, the first face is returned and goes unused.
                return spans[static_cast<std::size_t>(c.span)].bold != bold || face->HasGlyph(c.codepoint);
            }))
            return face;
    return nullptr;
}

// Picks a face for each character, shapes runs of equal face and span with HarfBuzz, and appends
// the glyphs in run order. Expects `chars` to be filled and `glyphs` to be empty.
void ShapeParagraph(Paragraph& paragraph, const std::vector<Span>& spans, const TextStyle& style) {
    Fonts& fonts = Fonts::Instance();
    const auto& chars = paragraph.chars;
    // The first character keeps false, as it has none before it to compare with.
    paragraph.breakBefore.assign(chars.size(), false);
    for (std::size_t i = 1; i < chars.size(); ++i)
        paragraph.breakBefore[i] = CanBreakBetween(chars[i - 1].codepoint, chars[i].codepoint);
    std::vector<std::uint32_t> codepoints;
    codepoints.reserve(chars.size());
    for (const Char& c : chars)
        codepoints.push_back(c.codepoint);

    // Runs of one face and one span; spaces keep the face before them, so that a space never splits a run. A
    // paragraph that one face of the chain has whole is set in that face alone, so that a heading never mixes two
    // typefaces (Cyrillic words in one, a Latin name, digits and punctuation in another); only a paragraph that no
    // face has whole takes each character from the first face that has it.
    std::vector<FontFace*> faces(chars.size(), nullptr);
    // Index 0 is the regular chain and 1 the bold one, matching `weight` below.
    const std::vector<FontFace*>* chains[2] = {&fonts.Chain(style.font, false), &fonts.Chain(style.font, true)};
    FontFace* const whole[2] = {WholeFace(*chains[0], chars, spans, false), WholeFace(*chains[1], chars, spans, true)};
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int weight = spans[static_cast<std::size_t>(chars[i].span)].bold ? 1 : 0;
        if (whole[weight])
            faces[i] = whole[weight];
        else
            faces[i] = (i > 0 && IsSpace(chars[i].codepoint)) ? faces[i - 1]
                                                              : fonts.FaceFor(*chains[weight], chars[i].codepoint);
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t start = 0; start < chars.size();) {
        std::size_t end = start + 1;
        // A new span ends the run even when only the colour changes, so no ligature or kerning
        // reaches across a colour tag.
        while (end < chars.size() && faces[end] == faces[start] && chars[end].span == chars[start].span)
            ++end;
        FontFace* face = faces[start];
        // Characters for which no face was found produce no glyphs and take no room.
        if (face) {
            hb_buffer_clear_contents(buffer);
            // The whole paragraph is passed with the run as a window into it. HarfBuzz thus sees
            // the neighbouring characters as context, and clusters come back as indices into
            // `chars`, which the line breaking relies on.
            hb_buffer_add_utf32(buffer, codepoints.data(), static_cast<int>(codepoints.size()),
                                static_cast<unsigned>(start), static_cast<int>(end - start));
            // Clearing the buffer also dropped its direction, script and language, so they are set
            // again for this run before shaping.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(static_cast<hb_font_t*>(face->hbFont), buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            // Only a bold span that ended up in a face without bold is thickened; a face that is
            // bold already is left as it is.
            const bool embolden = spans[static_cast<std::size_t>(chars[start].span)].bold && !face->bold;
            for (unsigned g = 0; g < count; ++g) {
                const float em = face->unitsPerEm;
                // After shaping, `codepoint` holds a glyph index and no longer a character.
                // Dividing by the units per em makes an advance of 1024 in a 2048-unit face 0.5.
                paragraph.glyphs.push_back({face, infos[g].codepoint, static_cast<int>(infos[g].cluster),
                                            positions[g].x_advance / em, positions[g].x_offset / em,
                                            positions[g].y_offset / em, chars[start].span, embolden});
            }
        }
        start = end;
    }
    hb_buffer_destroy(buffer);
}

Shaped Shape(std::string_view text, const TextStyle& style) {
    Shaped shaped;
    std::vector<Char> chars;
    ReadRichText(DecodeUtf8(text), style, shaped.spans, chars);
    // The face of the base style sets the line metrics for the whole text, whatever faces its
    // characters end up in.
    const auto& chain = Fonts::Instance().Chain(style.font, style.bold);
    shaped.primary = chain.empty() ? nullptr : chain.front();
    Paragraph paragraph;
    for (const Char& c : chars) {
        // Dropping '\r' makes "\r\n" a single break.
        if (c.codepoint == '\n') {
            shaped.paragraphs.push_back(std::move(paragraph));
            paragraph = {};
        } else if (c.codepoint != '\r') {
            paragraph.chars.push_back(c);
        }
    }
    // Pushed even when empty: an empty text has one paragraph, and "a\n" has two.
    shaped.paragraphs.push_back(std::move(paragraph));
    for (auto& p : shaped.paragraphs)
        ShapeParagraph(p, shaped.spans, style);
    return shaped;
}

// The thickening widens the advance too, so that bold glyphs do not touch: 0.5 em at size 32 is
// 16, plus 1.5 when emboldened.
float AdvanceOf(const Glyph& glyph, float size) {
    return glyph.advance * size + (glyph.embolden ? size * kEmboldenPerSize : 0.0f);
}

bool IsSpaceGlyph(const Paragraph& paragraph, const Glyph& glyph) {
    return IsSpace(paragraph.chars[static_cast<std::size_t>(glyph.cluster)].codepoint);
}

// Leaves out trailing spaces, so that they neither shift centred or right-aligned lines nor count
// as overflow. A line of spaces alone has width 0.
float LineWidth(const Paragraph& paragraph, int first, int end, float size) {
    while (end > first && IsSpaceGlyph(paragraph, paragraph.glyphs[static_cast<std::size_t>(end - 1)]))
        --end;
    float width = 0;
    for (int g = first; g < end; ++g)
        width += AdvanceOf(paragraph.glyphs[static_cast<std::size_t>(g)], size);
    return width;
}

// Fills lines greedily, glyph by glyph, and measures the result at one size. It places nothing, so
// it can be repeated cheaply for other sizes.
Layout LayOut(const Shaped& shaped, const TextStyle& style, float size) {
    Layout layout;
    layout.size = size;
    const FontFace* primary = shaped.primary;
    const float ascender = primary ? primary->ascender : 0.8f, descender = primary ? primary->descender : -0.2f;
    const float gap = primary ? primary->lineGap : 0.0f;
    layout.ascender = ascender * size;
    layout.lineHeight = (ascender - descender + gap) * size * style.lineSpacing;
    const float boxWidth = style.box.x;
    const bool wrap = style.wrap && boxWidth > 0;
    // Absorbs rounding, so that text put in a box of exactly its own measured width does not wrap
    // or count as overflowing.
    constexpr float kSlack = 0.01f;

    for (const Paragraph& paragraph : shaped.paragraphs) {
        const auto& glyphs = paragraph.glyphs;
        const int count = static_cast<int>(glyphs.size());
        int lineStart = 0, lastBreak = -1;
        float x = 0;
        for (int g = 0; g < count; ++g) {
            const Glyph& glyph = glyphs[static_cast<std::size_t>(g)];
            // Glyphs of one cluster, such as a letter and its mark, must not be split between
            // lines.
            const bool clusterStart = g == 0 || glyphs[static_cast<std::size_t>(g - 1)].cluster != glyph.cluster;
            if (g > lineStart && clusterStart && paragraph.breakBefore[static_cast<std::size_t>(glyph.cluster)])
                lastBreak = g;
            const float advance = AdvanceOf(glyph, size);
            // Spaces may hang over the edge without starting a new line, and a line takes at least
            // one glyph however narrow the box is.
            if (wrap && g > lineStart && clusterStart && !IsSpaceGlyph(paragraph, glyph) &&
                x + advance > boxWidth + kSlack) {
                // Without an allowed break in the line, the word is cut at the glyph that did not
                // fit.
                const int breakAt = lastBreak > lineStart ? lastBreak : g;
                layout.lines.push_back(
                    {&paragraph, lineStart, breakAt, LineWidth(paragraph, lineStart, breakAt, size)});
                lineStart = breakAt;
                lastBreak = -1;
                x = 0;
                // Glyphs already passed since the break belong to the new line and are measured
                // again. With "ab cd" at 10 per glyph and a box of 45, d does not fit, the break
                // goes before c, and x restarts at 10.
                for (int k = lineStart; k < g; ++k)
                    x += AdvanceOf(glyphs[static_cast<std::size_t>(k)], size);
            }
            x += advance;
        }
        // Also runs for a paragraph without glyphs, which is how a blank line gets its height.
        layout.lines.push_back({&paragraph, lineStart, count, LineWidth(paragraph, lineStart, count, size)});
    }
    float widest = 0;
    for (const Line& line : layout.lines)
        widest = std::max(widest, line.width);
    layout.extent = {widest, layout.lineHeight * static_cast<float>(layout.lines.size())};
    // A box side of 0 sets no limit. The width matters even with wrapping, since a single glyph
    // can be wider than the box.
    layout.overflows =
        (style.box.y > 0 && layout.extent.y > style.box.y + kSlack) || (boxWidth > 0 && widest > boxWidth + kSlack);
    return layout;
}

Layout LayOutFitting(const Shaped& shaped, const TextStyle& style) {
    // Best fit needs both sides of the box to measure against.
    if (!style.bestFit || style.box.x <= 0 || style.box.y <= 0) return LayOut(shaped, style, style.size);
    Layout best = LayOut(shaped, style, style.size);
    if (!best.overflows) return best;
    // The largest whole size that fits; the smallest one when none does.
    int low = static_cast<int>(std::ceil(std::max(1.0f, style.minSize)));
    int high = static_cast<int>(std::floor(style.size)) - 1;
    Layout fitting = LayOut(shaped, style, static_cast<float>(low));
    // The result still has `overflows` set, which tells the caller that even the smallest size is
    // too big.
    if (fitting.overflows) return fitting;
    // `fitting` is always the layout at size `low`, and sizes above `high` are ruled out, so the
    // loop ends with the answer in hand.
    while (low < high) {
        // Rounds up so that the range shrinks each time: with 10 and 11 it tries 11, while
        // rounding down would try 10 forever.
        const int middle = (low + high + 1) / 2;
        Layout trial = LayOut(shaped, style, static_cast<float>(middle));
        if (trial.overflows)
            high = middle - 1;
        else {
            low = middle;
            fitting = std::move(trial);
        }
    }
    return fitting;
}

// Adds the corners in the order bottom-left, top-left, top-right, bottom-right, which the index
// pattern in Draw expects.
void AddQuad(TextMesh& mesh, const GlyphEntry& entry, glm::vec2 origin, float scale, glm::u8vec4 color, float shear,
             float baseline, const glm::vec4& extra) {
    const float x0 = origin.x + entry.offset.x * scale, y0 = origin.y + entry.offset.y * scale;
    const float x1 = x0 + entry.size.x * scale, y1 = y0 + entry.size.y * scale;
    // Leans about the baseline: with a shear of 0.21, a point 10 above it moves right by 2.1 and
    // one below it moves left.
    const auto lean = [&](float y) { return (y - baseline) * shear; };
    mesh.vertices.push_back({{x0 + lean(y0), y0, 0}, color, {entry.uv.x, entry.uv.y}, extra});
    mesh.vertices.push_back({{x0 + lean(y1), y1, 0}, color, {entry.uv.x, entry.uv.w}, extra});
    mesh.vertices.push_back({{x1 + lean(y1), y1, 0}, color, {entry.uv.z, entry.uv.w}, extra});
    mesh.vertices.push_back({{x1 + lean(y0), y0, 0}, color, {entry.uv.z, entry.uv.y}, extra});
    // One page per four vertices; Draw finds the vertices of a quad by its place in this list.
    mesh.pages.push_back(entry.page);
}

} // namespace

// Keeps the box width, so wrapping still applies, but lifts the height limit and measures at the
// full style size.
glm::vec2 Text::PreferredSize(std::string_view text, const TextStyle& style) {
    TextStyle unbounded = style;
    unbounded.box.y = 0;
    unbounded.bestFit = false;
    return LayOut(Shape(text, unbounded), unbounded, style.size).extent;
}

TextMesh Text::Build(std::string_view text, const TextStyle& style) {
    TextMesh mesh;
    const Shaped shaped = Shape(text, style);
    const Layout layout = LayOutFitting(shaped, style);
    mesh.size = layout.size;
    mesh.extent = layout.extent;
    mesh.overflows = layout.overflows;
    mesh.distanceField = style.distanceField;
    const float size = layout.size;

    // A side without a limit takes the size of the text, so alignment has no spare room to share
    // out there.
    const float boxWidth = style.box.x > 0 ? style.box.x : layout.extent.x;
    const float boxHeight = style.box.y > 0 ? style.box.y : layout.extent.y;
    // y grows upwards from the bottom of the box. In a box 100 high, text 40 high has its top at
    // 100, 70 or 40 for top, middle and bottom.
    float top = boxHeight;
    if (style.verticalAlign == TextVerticalAlign::Middle)
        top = (boxHeight + layout.extent.y) / 2;
    else if (style.verticalAlign == TextVerticalAlign::Bottom)
        top = layout.extent.y;

    // Keeps the divisions by `ppu` below away from zero.
    const float ppu = std::max(style.pixelsPerUnit, 0.01f);
    const bool field = style.distanceField;
    const auto pixelSize =
        static_cast<std::uint16_t>(field ? GlyphAtlas::DistanceFieldSize
                                         : std::clamp(static_cast<int>(std::lround(size * ppu)), 1, kMaxPixelSize));
    // Units per atlas pixel.
    const float scale = field ? size / GlyphAtlas::DistanceFieldSize : size / pixelSize;
    // The width in 64ths of a pixel: 1 unit at 2 pixels per unit is 128. Distance-field text gets
    // 0, so no outline quads are made for it.
    const auto outline = static_cast<std::uint16_t>(field ? 0 : std::lround(style.outlineWidth * ppu * 64.0f));
    // Rounds to whole pixels: at 2 pixels per unit, 3.3 becomes 3.5. Distance-field text keeps its
    // exact position.
    const auto snap = [&](float value) { return field ? value : std::round(value * ppu) / ppu; };

    struct Placed {
        GlyphKey key;
        glm::vec2 origin;
        float baseline;
        const Span* span;
    };
    // Positions are collected first because the outline and the glyphs are added in two separate
    // passes over the same places.
    std::vector<Placed> placed;
    int lineIndex = 0;
    for (const Line& line : layout.lines) {
        const float baseline = snap(top - layout.ascender - layout.lineHeight * static_cast<float>(lineIndex));
        // Stops at the first line whose lower edge falls below the box. `lineCount` then covers
        // only the lines kept, while `extent` and `overflows` still describe the full text.
        if (style.truncate && style.box.y > 0 && baseline - (layout.lineHeight - layout.ascender) < -0.01f) break;
        ++lineIndex;
        float x = style.align == TextAlign::Center  ? (boxWidth - line.width) / 2
                  : style.align == TextAlign::Right ? boxWidth - line.width
                                                    : 0.0f;
        for (int g = line.first; g < line.end; ++g) {
            const Glyph& glyph = line.paragraph->glyphs[static_cast<std::size_t>(g)];
            if (!IsSpaceGlyph(*line.paragraph, glyph)) {
                // Only the drawn position is rounded; `x` itself stays exact, so rounding errors
                // do not add up along the line.
                const glm::vec2 origin{snap(x + glyph.offsetX * size), baseline + glyph.offsetY * size};
                placed.push_back({{glyph.face, glyph.index, pixelSize, 0, glyph.embolden, field},
                                  origin,
                                  baseline,
                                  &shaped.spans[static_cast<std::size_t>(glyph.span)]});
            }
            x += AdvanceOf(glyph, size);
        }
    }
    mesh.lineCount = lineIndex;

    GlyphAtlas& atlas = GlyphAtlas::Instance();
    const auto shearOf = [](const Span& span) { return span.italic ? kItalicShear : 0.0f; };
    // All outlines go in before the first glyph, so that no outline covers a neighbouring letter.
    if (outline > 0) {
        const glm::u8vec4 color = ToVertexColor(style.outlineColor);
        for (const Placed& p : placed) {
            GlyphKey key = p.key;
            key.outline = outline;
            const GlyphEntry& entry = atlas.Get(key);
            if (entry.page >= 0)
                AddQuad(mesh, entry, p.origin, scale, color, shearOf(*p.span), p.baseline, style.extra);
        }
    }
    // Quads before this index are outlines, the rest are glyphs; it is 0 without an outline.
    mesh.firstGlyphQuad = mesh.QuadCount();
    for (const Placed& p : placed) {
        const GlyphEntry& entry = atlas.Get(p.key);
        if (entry.page >= 0)
            AddQuad(mesh, entry, p.origin, scale, ToVertexColor(p.span->color), shearOf(*p.span), p.baseline,
                    style.extra);
    }
    return mesh;
}

void Text::Draw(Drawer& drawer, const TextMesh& mesh, const glm::mat4& model, DrawState state) {
    if (mesh.vertices.empty()) return;
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    atlas.Apply();
    Renderer& renderer = Renderer::Instance();
    // `state` is a copy, so filling in the material does not reach the caller, and a material
    // already set is kept.
    if (!state.material) state.material = renderer.TextMaterial(mesh.distanceField);
    static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::vector<std::uint32_t> indices;
    const int quads = mesh.QuadCount();
    for (int first = 0; first < quads;) {
        int end = first + 1;
        // Joins only neighbouring quads of one page, which keeps the drawing order: pages 0, 0, 1,
        // 0 make three calls.
        while (end < quads && mesh.pages[static_cast<std::size_t>(end)] == mesh.pages[static_cast<std::size_t>(first)])
            ++end;
        indices.clear();
        // Indices count from the first vertex of this batch, not of the mesh, because the span
        // passed below starts there. The second quad gets 4, 5, 6, 4, 6, 7.
        for (int q = 0; q < end - first; ++q)
            for (const std::uint32_t k : kQuad)
                indices.push_back(static_cast<std::uint32_t>(q * 4) + k);
        state.texture = atlas.Page(mesh.pages[static_cast<std::size_t>(first)]);
        drawer.AddTriangles(state,
                            std::span<const Vertex>(mesh.vertices.data() + static_cast<std::size_t>(first) * 4,
                                                    static_cast<std::size_t>(end - first) * 4),
                            indices, &model);
        first = end;
    }
}

} // namespace engine
