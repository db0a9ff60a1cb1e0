/*
 * Lays out a string as glyph quads and measures it for the layout. Style gathers the label's
 * settings for the text engine and serves both uses: BuildParts draws with it, and Measure
 * overrides its box and fitting to find the size the text would like. SettingsHash also works for
 * both, as the rebuild check in Graphic::Parts and as the key of the measurement cache, so a new
 * setting that affects the text must be added to Style and to the digest.
 */
#include "engine/ui/Label.h"

#include <functional>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace engine::ui {

ENGINE_REGISTER_CLASS(Component, Label);

void Label::SetText(std::string value) {
    // Setting the same text again keeps the built mesh, so callers may do it every frame.
    if (value == m_Text) return;
    m_Text = std::move(value);
    SetVerticesDirty();
}

TextStyle Label::Style(float pixelsPerUnit) const {
    const Rect rect = rectTransform().rect();
    TextStyle style;
    style.font = font;
    style.size = fontSize;
    style.pixelsPerUnit = pixelsPerUnit;
    style.color = color;
    style.bold = bold;
    style.italic = italic;
    style.richText = supportRichText;
    // Alignment values run three to a row: 5 gives column 2 and row 1.
    const int anchor = static_cast<int>(alignment);
    style.align = static_cast<TextAlign>(anchor % 3);
    style.verticalAlign = static_cast<TextVerticalAlign>(anchor / 3);
    style.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    style.box = {rect.width, rect.height};
    style.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    style.lineSpacing = lineSpacing;
    style.bestFit = resizeTextForBestFit;
    style.minSize = resizeTextMinSize;
    style.outlineWidth = outlineWidth;
    style.outlineColor = outlineColor;
    return style;
}

glm::vec2 Label::Measure(float width) const {
    // Hashing the settings on each call makes old entries stop matching by themselves, so nothing
    // has to clear the cache when the text or font changes.
    const std::size_t key = SettingsHash();
    for (const Measured& entry : m_Measured)
        if (entry.key == key && entry.width == width) return entry.size;
    TextStyle style = Style();
    // The box, best fit and truncation are replaced so that the result depends on the given width
    // and not on the rectangle's present height, which the layout may be about to set from this
    // very result.
    style.box = {width, 0};
    style.bestFit = false;
    style.truncate = false;
    const glm::vec2 size = Text::PreferredSize(m_Text, style);
    // The layout asks for the unwrapped width and the wrapped height: two entries cover it.
    if (m_Measured.size() >= 2) m_Measured.erase(m_Measured.begin());
    m_Measured.push_back({key, width, size});
    return size;
}

glm::vec2 Label::preferredSize() const {
    // A width of 0 asks for unwrapped lines. A wrapping label measures at its current width, so
    // that width has to be settled before its preferred height is read.
    return Measure(horizontalOverflow == HorizontalWrapMode::Wrap ? rectTransform().rect().width : 0.0f);
}

float Label::preferredWidth() const {
    // The width a text wants is its unwrapped width.
    return Measure(0).x;
}

float Label::preferredHeight() const {
    return preferredSize().y;
}

std::size_t Label::SettingsHash() const {
    std::size_t seed = Combine(Graphic::SettingsHash(), std::hash<std::string>()(m_Text));
    seed = Combine(seed, std::hash<std::string>()(font));
    seed = HashFloats(seed, {fontSize, resizeTextMinSize, lineSpacing, outlineWidth, outlineColor.r, outlineColor.g,
                             outlineColor.b, outlineColor.a});
    // The four flags fill the bits below 16, with the overflow modes and the alignment above them.
    // The colour is left out because Parts compares it itself.
    return Combine(seed, static_cast<std::size_t>(alignment) * 256 + static_cast<std::size_t>(horizontalOverflow) * 64 +
                             static_cast<std::size_t>(verticalOverflow) * 16 + (bold ? 8u : 0u) + (italic ? 4u : 0u) +
                             (supportRichText ? 2u : 0u) + (resizeTextForBestFit ? 1u : 0u));
}

void Label::Awake() {
    onLabelAwake.Invoke(*this);
}

void Label::BuildParts(std::vector<Part>& parts, float pixelsPerUnit) {
    const Rect rect = rectTransform().rect();
    TextMesh mesh = Text::Build(m_Text, Style(pixelsPerUnit));
    // Empty text yields no parts, and the modifiers are not run.
    if (mesh.vertices.empty()) return;
    // The layout works in a box that starts at zero; this moves it to the rectangle's lower
    // corner.
    for (Vertex& vertex : mesh.vertices) {
        vertex.position.x += rect.x;
        vertex.position.y += rect.y;
    }
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    const int quads = mesh.QuadCount();
    for (int first = 0; first < quads;) {
        int end = first + 1;
        // Consecutive glyphs on one atlas page share a part, since a part has one texture. Pages
        // 0, 0, 1, 0 make three parts, not two: glyphs are not regrouped, so their drawing order
        // is kept.
        while (end < quads && mesh.pages[static_cast<std::size_t>(end)] == mesh.pages[static_cast<std::size_t>(first)])
            ++end;
        Part& part = parts.emplace_back();
        part.texture = TextureRef(atlas.Page(mesh.pages[static_cast<std::size_t>(first)]));
        part.material = material.Get();
        part.glyphs = true;
        for (int q = first; q < end; ++q) {
            // Four vertices to a glyph, so quad 3 starts at vertex 12.
            const auto at = static_cast<std::size_t>(q) * 4;
            part.mesh.AddQuad(mesh.vertices[at], mesh.vertices[at + 1], mesh.vertices[at + 2], mesh.vertices[at + 3]);
        }
        first = end;
    }
    // This override replaces the base's BuildParts and so has to run the modifiers itself. Each is
    // called once per part and sees just that page's glyphs, not the whole text.
    for (IMeshModifier* modifier : gameObject().GetComponents<IMeshModifier>()) {
        if (auto* component = dynamic_cast<Component*>(modifier); component && component->enabled())
            for (Part& part : parts)
                modifier->ModifyMesh(part.mesh);
    }
}

void Label::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("text", m_Text)("font", font)("fontSize", fontSize)("bold", bold)("italic", italic)(
        "supportRichText", supportRichText)("alignment", alignment)("horizontalOverflow", horizontalOverflow)(
        "verticalOverflow", verticalOverflow)("resizeTextForBestFit", resizeTextForBestFit)(
        "resizeTextMinSize", resizeTextMinSize)("lineSpacing", lineSpacing)("outlineWidth",
                                                                            outlineWidth)("outlineColor", outlineColor);
}

} // namespace engine::ui
