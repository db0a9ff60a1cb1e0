/*
 * Turns marked-up text into a label mesh with link boxes, underlines and placed child images. In
 * special mode BuildParts recolours the links, swaps each picture tag for a placeholder glyph,
 * lets Label lay the result out, then finds the glyphs again by number. GlyphCount predicts how
 * many quads a stretch of text yields, at four vertices apiece, and QuadIndex locates them in the
 * finished mesh, so both must agree with Label's layout. The pointer handlers read the link list
 * left by the last build: a press picks the link that release and click then report.
 */
#include "framework/ui/text/LinkImageText.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Regex.h"
#include "engine/core/TypeName.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Text.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransformUtility.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, LinkImageText);

namespace {

// The patterns are constants; one that did not compile (its error is logged) matches nothing.
const std::optional<engine::Regex>& HrefRegex() {
    // The s flag lets a link's shown text run over line breaks, and the lazy group ends it at the
    // first closing tag, so two links in one text stay two matches.
    static const auto regex = engine::Regex::Compile(R"((?s)<a href=([^>\n\s]+)>(.*?)(</a>))");
    return regex;
}

const std::optional<engine::Regex>& ImageRegex() {
    // A tag that departs from this order or spacing is no picture and stays in the text as
    // written.
    static const auto regex =
        engine::Regex::Compile(R"((?s)<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
    return regex;
}

// The callers subtract text.data() from the matches to get offsets, so the text must stay alive
// and unchanged while they are in use.
std::vector<std::string_view> AllMatches(const std::optional<engine::Regex>& regex, std::string_view text) {
    return regex ? regex->All(text) : std::vector<std::string_view>{};
}

// The glyph drawn in a picture's place: it keeps the picture's spot in the line and is then collapsed.
constexpr std::string_view kPlaceholder = "M";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The rich-text tags that the text layout reads and draws nothing for.
std::size_t TagLength(std::string_view text, std::size_t at) {
    for (std::string_view tag : {"<b>", "</b>", "<i>", "</i>", "</color>"})
        if (text.substr(at).starts_with(tag)) return tag.size();
    if (text.substr(at).starts_with("<color=")) {
        // An opening colour tag without its closing bracket gives 0, so its characters count as
        // glyphs.
        const std::size_t close = text.find('>', at);
        if (close != std::string_view::npos) return close - at + 1;
    }
    return 0;
}

// How many glyph quads the layout makes for a text: one per character that is neither white space nor part of a tag,
// and one for each picture.
int GlyphCount(std::string_view text, bool richText) {
    // With rich text on, the letters ab inside a pair of bold tags count 2; with it off, the 7
    // characters of the tags count too, which gives 9.
    int count = 0;
    std::size_t at = 0;
    std::vector<std::string_view> pictures = AllMatches(ImageRegex(), text);
    std::size_t nextPicture = 0;
    while (at < text.size()) {
        // Pictures are tested first because the whole tag must count as one quad: a single
        // placeholder glyph is drawn for it.
        if (nextPicture < pictures.size() &&
            static_cast<std::size_t>(pictures[nextPicture].data() - text.data()) == at) {
            ++count;
            at += pictures[nextPicture].size();
            ++nextPicture;
            continue;
        }
        if (richText && text[at] == '<') {
            if (const std::size_t tag = TagLength(text, at)) {
                at += tag;
                continue;
            }
        }
        // The lead byte gives the length: é is 0xC3 0xA9, so it counts once and moves on by 2.
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!IsSpace(text[at])) ++count;
        // Steps over a whole UTF-8 sequence.
        at += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
    return count;
}

// A percent sign is dropped, not applied: 40% reads as 40. std::stof throws on text without a
// number or out of range, and the result is then 0.
float ParseNumber(std::string_view text) {
    while (!text.empty() && text.back() == '%')
        text.remove_suffix(1);
    try {
        return std::stof(std::string(text));
    } catch (...) {
        return 0;
    }
}

// Where the glyph quads of the parts lie, in order: the part and its first vertex.
std::vector<std::pair<std::size_t, std::size_t>> QuadIndex(const std::vector<engine::ui::Graphic::Part>& parts) {
    std::vector<std::pair<std::size_t, std::size_t>> quads;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        // Parts that hold no glyphs get no quad numbers, since GlyphCount does not count them
        // either.
        if (!parts[p].glyphs) continue;
        for (std::size_t v = 0; v + 3 < parts[p].mesh.vertices.size(); v += 4)
            quads.emplace_back(p, v);
    }
    return quads;
}

} // namespace

void LinkImageText::SetNormalText(std::string text) {
    isSpecilTxt = false;
    SetText(std::move(text));
}

void LinkImageText::SetSpecilText(std::string text) {
    isSpecilTxt = true;
    SetText(std::move(text));
}

void LinkImageText::SethasUnderLine(bool has, const glm::vec4& color, float offsetY) {
    hasUnderLine = has;
    UnderlineColor = color;
    underLineOffsetY = offsetY;
    SetVerticesDirty();
}

const std::string& LinkImageText::herfColor() const {
    static const std::string blue = "blue";
    return m_HerfColor.empty() ? blue : m_HerfColor;
}

// Walks the links from left to right, with plain as the running count of glyphs. When Hi and a
// space come before a link showing ab, 2 glyphs precede it, so startIndex is 8; plain is then 4,
// so endIndex is 15.
std::string LinkImageText::GetOutputText(const std::string& text) {
    m_HrefInfos.clear();
    std::string colored;
    int plain = 0;
    std::size_t last = 0;
    for (std::string_view match : AllMatches(HrefRegex(), text)) {
        const std::size_t at = static_cast<std::size_t>(match.data() - text.data());
        const std::string_view before(text.data() + last, at - last);
        plain += GlyphCount(before, supportRichText);
        colored += before;
        colored += "<color=" + herfColor() + ">";
        const std::size_t close = match.find('>');
        // The name starts after 8 characters and the closing tag takes 4. For a link named x
        // showing ab, the match has 16 characters and close is 9: the name gets 1 character and
        // the shown text 16 - 9 - 1 - 4 = 2.
        const std::string_view name = match.substr(8, close - 8);
        const std::string_view shown = match.substr(close + 1, match.size() - close - 1 - 4);
        HrefInfo info;
        info.name = std::string(name);
        info.startIndex = 4 * plain;
        plain += GlyphCount(shown, supportRichText);
        // A link that shows no glyph ends one below its start, so BuildLinkBoxes gives it no box
        // and it cannot be pressed.
        info.endIndex = 4 * plain - 1;
        m_HrefInfos.push_back(std::move(info));
        colored += shown;
        colored += "</color>";
        last = at + match.size();
    }
    colored += std::string_view(text).substr(last);
    return colored;
}

void LinkImageText::RefreshPictures() {
    // Pictures are looked for after the links are rewritten, so their offsets refer to the output
    // text, and one inside a link is found as well.
    m_OutputText = GetOutputText(m_Text);
    m_ImagesVertexIndex.clear();
    m_Pictures.clear();
    m_DrawnText.clear();
    std::size_t last = 0;
    for (std::string_view match : AllMatches(ImageRegex(), m_OutputText)) {
        const std::size_t at = static_cast<std::size_t>(match.data() - m_OutputText.data());
        // The last vertex of the picture's quad: with 2 glyphs before it this is 4 * 2 + 3 = 11,
        // and PlacePictures divides by 4 to get quad 2 back.
        m_ImagesVertexIndex.push_back(4 * GlyphCount(std::string_view(m_OutputText).substr(0, at), supportRichText) +
                                      3);
        m_DrawnText.append(m_OutputText, last, at - last);
        m_DrawnText += kPlaceholder;
        last = at + match.size();
        // The name runs to the first " size=" after which the rest of the tag reads as a size and a width.
        static const auto rest = engine::Regex::Compile(R"(\d*\.?\d+%? width=\d*\.?\d+%? />)");
        Picture picture;
        // Skips the 11 characters that come before the name.
        const std::string_view body = match.substr(11);
        for (std::size_t cut = body.find(" size="); cut != std::string_view::npos; cut = body.find(" size=", cut + 1)) {
            if (cut == 0 || !rest || !rest->Matches(body.substr(cut + 6))) continue;
            picture.name = std::string(body.substr(0, cut));
            const std::string_view sizeText = body.substr(cut + 6);
            picture.size = ParseNumber(sizeText.substr(0, sizeText.find(' ')));
            break;
        }
        m_Pictures.push_back(std::move(picture));

        // Handles of destroyed images go first, so that pool positions stand for live images. An
        // empty pool then adopts the Image children already present before a new one is made.
        std::erase_if(m_ImagesPool, [](const engine::Handle<engine::ui::Image>& image) { return !image; });
        if (m_ImagesPool.empty())
            for (engine::ui::Image* image : gameObject().GetComponentsInChildren<engine::ui::Image>(true))
                m_ImagesPool.emplace_back(image);
        if (m_ImagesPool.size() < m_Pictures.size()) {
            engine::Object* child = engine::Object::CreateWith<engine::ui::RectTransform>("Picture", &transform());
            child->SetLayer(gameObject().layer());
            child->transform().SetLocalPosition({0, 0, 0});
            child->transform().SetLocalRotation({1, 0, 0, 0});
            child->transform().SetLocalScale({1, 1, 1});
            auto* image = child->AddComponent<engine::ui::Image>();
            // The picture takes no presses itself; OnPointerDown tests the links against the
            // text's own rectangle.
            image->raycastTarget = false;
            m_ImagesPool.emplace_back(image);
        }
        engine::ui::Image* image = m_ImagesPool[m_Pictures.size() - 1].Get();
        const Picture& shown = m_Pictures.back();
        // The child's object name records which sprite it holds, so the loader is asked just when
        // the picture in this place changes. A failed load leaves the name as it was, and the next
        // refresh asks again.
        if (image->gameObject().name() != shown.name) {
            const SpriteLoader& loader = funLoadSprite ? funLoadSprite : defaultSpriteLoader;
            if (std::optional<engine::Sprite> sprite = loader ? loader(shown.name) : std::nullopt) {
                image->SetSprite(*sprite);
                image->gameObject().SetName(shown.name);
            }
        }
        image->rectTransform().SetSizeDelta({shown.size, shown.size});
        image->SetEnabled(true);
    }
    m_DrawnText.append(m_OutputText, last);
    // Images beyond the last picture are switched off but kept, ready for a later text with more
    // pictures.
    for (std::size_t i = m_Pictures.size(); i < m_ImagesPool.size(); ++i)
        if (engine::ui::Image* image = m_ImagesPool[i].Get()) image->SetEnabled(false);
}

std::size_t LinkImageText::SettingsHash() const {
    // Adds settings that BuildParts reads beyond those of Label. A new field that changes the mesh
    // belongs here too.
    std::size_t seed = Label::SettingsHash();
    seed = Combine(seed, std::hash<std::string>()(m_HerfColor));
    seed = HashFloats(
        seed, {ImgOffset_Y, underLineOffsetY, UnderlineColor.r, UnderlineColor.g, UnderlineColor.b, UnderlineColor.a});
    // The two flags share one number without clashing: 1 for special, 2 for underlined, 3 for
    // both.
    return Combine(seed, (isSpecilTxt ? 1u : 0u) + (hasUnderLine ? 2u : 0u));
}

void LinkImageText::BuildParts(std::vector<Part>& parts, float pixelsPerUnit) {
    if (!isSpecilTxt) {
        // Plain text has no links, so those of an earlier special text must not stay pressable.
        m_HrefInfos.clear();
        Label::BuildParts(parts, pixelsPerUnit);
        return;
    }
    RefreshPictures();
    // Label lays out m_Text, so the drawn text takes its place for that call. The second swap
    // restores the source text, which the next build parses again.
    std::swap(m_Text, m_DrawnText);
    Label::BuildParts(parts, pixelsPerUnit);
    std::swap(m_Text, m_DrawnText);
    // The order matters. PlacePictures collapses the placeholders first, so their drawn size does
    // not widen a link's box. AddUnderlines needs the finished boxes and comes last, because its
    // quads join a glyph part and would shift the numbers from QuadIndex.
    PlacePictures(parts);
    BuildLinkBoxes(parts);
    if (hasUnderLine) AddUnderlines(parts, pixelsPerUnit);
}

void LinkImageText::PlacePictures(std::vector<Part>& parts) {
    const auto quads = QuadIndex(parts);
    const glm::vec2 pivot = rectTransform().pivot();
    for (std::size_t k = 0; k < m_ImagesVertexIndex.size() && k < m_ImagesPool.size(); ++k) {
        // A picture whose glyph the layout did not make (cut off by the box) has nowhere to go.
        const auto quad = static_cast<std::size_t>(m_ImagesVertexIndex[k] / 4);
        engine::ui::Image* image = m_ImagesPool[k].Get();
        if (!image) continue;
        if (quad >= quads.size()) {
            image->SetEnabled(false);
            continue;
        }
        auto& vertices = parts[quads[quad].first].mesh.vertices;
        const std::size_t first = quads[quad].second;
        glm::vec2 lowerLeft{vertices[first].position};
        for (std::size_t i = 1; i < 4; ++i)
            lowerLeft = glm::min(lowerLeft, glm::vec2(vertices[first + i].position));
        const float size = m_Pictures[k].size;
        auto& rect = image->rectTransform();
        // With both anchors on the text's pivot, the anchored position is counted from the same
        // origin as the mesh's vertices.
        rect.SetAnchors(pivot, pivot);
        // Places the image's centre: a lower-left corner at (10, 0) and size 40 give (30, 20 +
        // ImgOffset_Y).
        rect.SetAnchoredPosition(lowerLeft + glm::vec2(size / 2, size / 2 + ImgOffset_Y));
        // Moving all corners to one point makes the placeholder invisible while its four vertices
        // stay, so the numbers of later glyphs still hold.
        for (std::size_t i = 1; i < 4; ++i)
            vertices[first + i].position = vertices[first].position;
    }
}

void LinkImageText::BuildLinkBoxes(const std::vector<Part>& parts) {
    const auto quads = QuadIndex(parts);
    const int vertexCount = static_cast<int>(quads.size()) * 4;
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        info.boxCount.clear();
        // The second limit covers a link whose tail the layout cut off: it gets boxes for the
        // glyphs that exist.
        for (int v = std::max(info.startIndex, 0); v <= info.endIndex && v < vertexCount; ++v) {
            const auto& quad = quads[static_cast<std::size_t>(v / 4)];
            const glm::vec2 p{parts[quad.first].mesh.vertices[quad.second + static_cast<std::size_t>(v % 4)].position};
            // A vertex left of the current box's left edge means that the link went on to a new
            // line. A link that starts at x = 80 and continues at x = 0 gets a second box there.
            if (info.boxes.empty() || p.x < info.boxes.back().x) {
                info.boxes.push_back({p.x, p.y, 0, 0});
                info.boxCount.push_back(0);
            }
            engine::ui::Rect& box = info.boxes.back();
            const glm::vec2 lo = glm::min(box.min(), p), hi = glm::max(box.max(), p);
            box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            ++info.boxCount.back();
        }
        // Grown once all vertices are in, since the line test above needs the true left edge. A
        // box at (10, 0) of 50 by 20 becomes (5, -5) of 60 by 30.
        for (engine::ui::Rect& box : info.boxes)
            box = {box.x - 5, box.y - 5, box.width + 10, box.height + 10};
    }
}

void LinkImageText::AddUnderlines(std::vector<Part>& parts, float pixelsPerUnit) {
    // The line is drawn with the font's own underscore, so it can join a part that already uses
    // the same atlas page. Without that glyph there is no underline.
    const engine::TextMesh underscore = engine::Text::Build("_", Style(pixelsPerUnit));
    if (underscore.QuadCount() < 1) return;
    const std::size_t glyph = static_cast<std::size_t>(underscore.firstGlyphQuad) * 4;
    if (glyph + 3 >= underscore.vertices.size()) return;
    const engine::TextureRef page(engine::GlyphAtlas::Instance().Page(underscore.pages[glyph / 4]));
    auto part = std::find_if(parts.begin(), parts.end(),
                             [&](const Part& p) { return p.glyphs && p.texture.Get() == page.Get(); });
    if (part == parts.end()) {
        Part& added = parts.emplace_back();
        added.texture = page;
        added.material = material.Get();
        added.glyphs = true;
        // Adding a part may move the vector's storage, so the iterator is taken afresh.
        part = parts.end() - 1;
    }
    const glm::u8vec4 color = engine::ToVertexColor(UnderlineColor * tint);
    const float thickness = 0.15f * fontSize;
    auto corner = [&](float x, float y, std::size_t i) {
        // The copied vertex keeps the underscore's texture coordinates; position and colour are
        // replaced.
        engine::Vertex vertex = underscore.vertices[glyph + i];
        vertex.position = {x, y, 0};
        vertex.color = color;
        return vertex;
    };
    for (const HrefInfo& info : m_HrefInfos) {
        for (std::size_t b = 0; b < info.boxes.size(); ++b) {
            // Four vertices make one glyph, so this is the number of glyphs on that line of the
            // link.
            const int chars = info.boxCount[b] / 4;
            if (chars < 1) continue;
            const engine::ui::Rect& box = info.boxes[b];
            const float x0 = box.x, x1 = box.x + box.width;
            // A positive offset is measured down from the middle of the grown box: at y = -5,
            // height 30 and offset 12 the line starts at -2. Otherwise it starts at the box's
            // lower edge.
            const float y = underLineOffsetY > 0 ? box.y + box.height / 2 - underLineOffsetY : box.y;
            const float step = (x1 - x0) / static_cast<float>(chars);
            for (int i = 0; i < chars; ++i) {
                const float start = x0 + static_cast<float>(i) * step;
                // Each piece but the last runs 20% into the next, which leaves no gaps. A width of
                // 60 with 3 glyphs gives 0 to 24, 20 to 44 and 40 to 60.
                const float end = i == chars - 1 ? x1 : x0 + static_cast<float>(i + 1) * step + 0.2f * step;
                // Bottom-left, top-left, top-right, bottom-right, with the underscore's texture corners in that order.
                part->mesh.AddQuad(corner(start, y, 0), corner(start, y + thickness, 1), corner(end, y + thickness, 2),
                                   corner(end, y, 3));
            }
        }
    }
}

void LinkImageText::OnPointerDown(engine::ui::PointerEventData& data) {
    m_PointDownHerf.reset();
    if (auto local = engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rectTransform(), data.position, data.pressEventCamera)) {
        // Grown boxes of neighbouring links can overlap; the earlier link in the text then wins.
        for (std::size_t i = 0; i < m_HrefInfos.size() && !m_PointDownHerf; ++i)
            for (const engine::ui::Rect& box : m_HrefInfos[i].boxes)
                if (box.Contains(*local)) {
                    m_PointDownHerf = i;
                    break;
                }
    }
    // Listeners get a pointer into the link list, or null for no link. The next build refills that
    // list, so a name to be kept must be copied.
    onPointDown.Invoke(m_PointDownHerf ? &m_HrefInfos[*m_PointDownHerf].name : nullptr);
}

void LinkImageText::OnPointerUp(engine::ui::PointerEventData&) {
    // Reports the link that was pressed, wherever the release happens. The index is checked again
    // because a build since the press may have left fewer links.
    onPointUp.Invoke(m_PointDownHerf && *m_PointDownHerf < m_HrefInfos.size() ? &m_HrefInfos[*m_PointDownHerf].name
                                                                              : nullptr);
}

void LinkImageText::OnPointerClick(engine::ui::PointerEventData&) {
    // The pressed link is not reset on release, so it is still known here; the next press replaces
    // it.
    m_OnHrefClick.Invoke(m_PointDownHerf && *m_PointDownHerf < m_HrefInfos.size() ? &m_HrefInfos[*m_PointDownHerf].name
                                                                                  : nullptr);
}

void LinkImageText::Describe(engine::Fields& fields) {
    Label::Describe(fields);
    fields("ImgOffset_Y", ImgOffset_Y)("m_HerfColor", m_HerfColor)("isSpecilTxt", isSpecilTxt)(
        "hasUnderLine", hasUnderLine)("UnderlineColor", UnderlineColor)("underLineOffsetY", underLineOffsetY);
}

} // namespace pv
