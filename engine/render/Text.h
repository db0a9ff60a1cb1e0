#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/Vertex.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

/// How a text is laid out and drawn. Sizes are in layout units (the UI's design units, or world units);
/// `pixelsPerUnit` says how many target pixels one unit covers, so that glyphs are rasterised at the size they show.
struct TextStyle {
    /// The first family to try; the default chain (Quicksand, Inter, WenQuanYi Micro Hei) follows it.
    std::string font;
    float size = 36.0f;
    float pixelsPerUnit = 1.0f;
    glm::vec4 color{1.0f};
    bool bold = false, italic = false;
    /// Reads <b>, <i> and <color=#RRGGBB[AA] or a name> with their closing tags; anything else stays text.
    bool richText = true;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    /// The box, from (0, 0) at its bottom-left corner. A width of 0 or less: no wrapping, as wide as the longest line;
    /// a height of 0 or less: as tall as the lines.
    glm::vec2 box{0.0f};
    /// Lines longer than the box break at spaces and between CJK characters (a word longer than a line breaks
    /// anywhere).
    bool wrap = true;
    /// Lines below the box are dropped.
    bool truncate = false;
    float lineSpacing = 1.0f;
    /// Shrink to fit: the largest size from `minSize` to `size` at which the text fits the box.
    bool bestFit = false;
    float minSize = 10.0f;
    /// An outline around every glyph, in units; 0: none.
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Distance-field glyphs: sharp at any scale, for world-space text such as room numbers (drawn with "UI/TextSdf"
    /// or a shader of the same inputs).
    bool distanceField = false;
    /// Every vertex's `extra`: a free value for the shader (a label's fade threshold).
    glm::vec4 extra{0.0f};
};

/// The quads of a laid-out text: four vertices per glyph (bottom-left, top-left, top-right, bottom-right), in glyph
/// order, outline quads (when there is an outline) ahead of all glyph quads. A caller may move or recolour vertices
/// before drawing it.
struct TextMesh {
    std::vector<Vertex> vertices;
    /// The atlas page of each quad.
    std::vector<int> pages;
    /// Where the outline quads end and the glyph quads begin (a quad index).
    int firstGlyphQuad = 0;
    /// The size the text was laid out at (smaller than the style's under shrink to fit).
    float size = 0.0f;
    /// The extent of the lines: width of the longest, height of all of them.
    glm::vec2 extent{0.0f};
    int lineCount = 0;
    /// The text did not fit the box (with shrink to fit: not even at the smallest size).
    bool overflows = false;
    bool distanceField = false;

    int QuadCount() const { return static_cast<int>(vertices.size() / 4); }
};

/// Shaping, wrapping and meshing of text. Main thread (it uses the shared glyph atlas).
class Text {
public:
    /// Lays the text out and makes its quads; glyphs are rasterised into the atlas as needed.
    static TextMesh Build(std::string_view text, const TextStyle& style);
    /// The size the text wants: the extent of its lines in its box's width (or on one line per paragraph when the
    /// width is 0), without rasterising anything. Works before anything is drawn.
    static glm::vec2 PreferredSize(std::string_view text, const TextStyle& style);
    /// Adds the mesh to a drawer pass, moved by `model`; `state.material` null picks "UI/Text" or "UI/TextSdf".
    static void Draw(Drawer& drawer, const TextMesh& mesh, const glm::mat4& model, DrawState state = {});
};

} // namespace engine
