#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Vertex.h"

namespace engine {

class RenderTarget;
struct Mesh;

/// Where a draw falls among the others of one Drawer pass: by sorting layer (SortingLayers), then by order in the
/// layer, then in the order the draws were added.
struct SortKey {
    int layer = 0;
    int order = 0;
    auto operator<=>(const SortKey&) const = default;
};

/// How one draw is made. Draws whose states match, and that follow each other after sorting, share one draw call.
struct DrawState {
    /// Null: the Renderer's default material ("UI/Default").
    const Material* material = nullptr;
    int pass = 0;
    /// `_MainTex` unless the material sets its own; null: white.
    TextureRef texture = nullptr;
    /// Only these pixels of the target are touched (x, y from its bottom-left corner).
    std::optional<IntRect> clip;
    /// Multiplies the alpha of every vertex: the alpha of a group of UI graphics.
    float alpha = 1.0f;
    SortKey sort;
    /// A cheaper material that gives this draw the same pixels (the shape shader's plain rectangles drawn with the
    /// default one). A run of draws that all have the same one is drawn with it; in a run with other draws, those of
    /// a 64th of the target or more are drawn apart with it, wherever no draw between them touches their pixels.
    const Material* plain = nullptr;
    /// Every pixel the draw covers comes out with alpha 1 and hides what was drawn there before: its material,
    /// texture and colours make it so. An axis-aligned rectangle so marked hides the draws before it in the pass
    /// that fall wholly inside it, and they are left out.
    bool opaque = false;
    /// A rectangle in drawing units (x0, y0, x1, y1) inside which the draw comes out with alpha 1 everywhere, though
    /// the draw itself is more than that rectangle (the middle of a rounded card): it hides the draws before it in the
    /// pass that lie wholly inside it, as an opaque rectangle does.
    std::optional<glm::vec4> covers;
};

/// Collects quads, triangle lists and meshes between Begin and End, sorts them, and draws runs of matching state as
/// one call each. Vertices are transformed on the CPU when a model matrix is given, so that different meshes still
/// share a call. Main thread; a Drawer may be reused frame after frame, and keeps its buffers.
class Drawer {
public:
    void Begin(const RenderTarget& target, const glm::mat4& viewProjection);
    /// Four corners in the order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const DrawState& state, std::span<const Vertex, 4> corners);
    /// An axis-aligned quad: `rect` in drawing units (x, y, width, height), `uv` as (u0, v0, u1, v1).
    void AddRect(const DrawState& state, const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color,
                 const glm::vec4& extra = glm::vec4(0.0f));
    /// A triangle list; indices point into `vertices`.
    void AddTriangles(const DrawState& state, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                      const glm::mat4* model = nullptr);
    void AddMesh(const DrawState& state, const Mesh& mesh, const glm::mat4& model);
    /// Sorts, draws everything added since Begin, and forgets it. Returns the number of draw calls.
    int End();

    bool Active() const { return m_Target != nullptr; }
    const RenderTarget* Target() const { return m_Target; }
    const glm::mat4& ViewProjection() const { return m_ViewProjection; }
    bool Empty() const { return m_Items.empty(); }

    /// Between Begin and End: a digest of everything added (vertices, indices and the state of each draw), of the
    /// view, and of the changes of the materials and textures the draws read (and the global values), equal for two
    /// passes that draw the same; the target's pixels the draws may touch, with a pixel of
    /// margin; and whether every draw blends "over" what is under it (alpha, premultiplied or opaque).
    std::size_t Digest() const;
    /// The part of Digest that every draw shares: the view, the global values and the default materials' changes.
    std::size_t SharedDigest() const;
    /// One draw added, as a digest of what it alone draws (its triangles' vertices, its state and the changes of what
    /// it reads; SharedDigest holds the rest) and the target's pixels it may touch, a pixel of margin around.
    struct Part {
        std::size_t digest = 0;
        IntRect pixels;
    };
    /// Between Begin and End: each draw added, in the order added.
    std::vector<Part> Parts() const;
    IntRect Reach() const;
    bool AllDrawOver() const;
    /// The pixels of the target that the vertices added span, where they are (x0, y0, x1, y1: not limited to the
    /// target, and empty when there are none).
    glm::vec4 Bounds() const;
    /// Draws what was added into another target of the same size at End.
    void Retarget(const RenderTarget& target) { m_Target = &target; }
    /// Draws what was added into another target at End, through another view (a part of the first target's pixels
    /// mapped onto the new one).
    void Retarget(const RenderTarget& target, const glm::mat4& viewProjection) {
        m_Target = &target;
        m_ViewProjection = viewProjection;
    }
    /// Forgets what was added since Begin and ends the pass without drawing.
    void Discard();

    /// True: every draw is drawn whole, hidden or not, with the material it names (to compare against; the default
    /// when PRISMVALE_DRAW_EVERYTHING is set). False: what later opaque draws of the pass hide is left out.
    static void SetDrawEverything(bool everything);

    /// Draws at once, unsorted, into the target: the immediate drawing of quads and triangles after a camera.
    static void Immediate(const RenderTarget& target, const glm::mat4& viewProjection, const DrawState& state,
                          std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

private:
    struct Item {
        DrawState state;
        std::uint32_t firstIndex, indexCount;
        std::uint32_t sequence;
        /// The target's pixels it may touch.
        IntRect reach;
    };
    /// Items drawn in one call, in order.
    struct Run {
        const DrawState* state;
        std::vector<const Item*> items;
        /// The material all of them may be drawn with instead (null: the state's own).
        const Material* plain;
        bool opaque;
        IntRect reach;
        std::uint32_t first = 0, count = 0;
        /// Adds an item of matching state; `keepPlain` false draws the run with its own material.
        void Add(const Item& item, bool keepPlain);
    };
    /// Splits each run whose plain items cover a large enough part of the target into batches of plain and other
    /// items, each pair of items that may touch one pixel kept in order.
    std::vector<Run> Split(std::vector<Run> runs, const RenderTarget& target) const;
    /// The material a run is drawn with: the cheapest that gives its pixels, or with `everything` its own.
    static const Material* MaterialOf(const Run& run, bool everything);
    /// Rows and columns of target pixels, first and last.
    struct PixelSpan {
        int x0, y0, x1, y1;
    };
    /// Counts the pixels the sorted items cover and, when `drop` is true, leaves out what later opaque rectangles
    /// hide: whole draws, and the pieces of a draw's rectangles and triangles under them.
    void DropHidden(bool drop);
    /// The target pixels an item's triangles cover: only those on the target and inside its clip.
    double Area(const Item& item, const RenderTarget& target) const;
    /// The vertices at the corners (bottom-left, bottom-right, top-left, top-right on the target) of the two triangles
    /// of indices `first` on, when they make an axis-aligned rectangle there.
    std::optional<std::array<std::uint32_t, 4>> QuadCorners(std::uint32_t first) const;
    /// Leaves out of an item what lies under the covers (pixels that later opaque draws surely cover): its
    /// triangles wholly under one, and the parts of its rectangles under them, cut into the rectangles around them.
    void LeaveOutUnder(Item& item, std::span<const PixelSpan> covers);

    const RenderTarget* m_Target = nullptr;
    glm::mat4 m_ViewProjection{1.0f};
    std::vector<Vertex> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    std::vector<Item> m_Items;
    std::vector<std::uint32_t> m_SortedIndices;
    std::vector<glm::vec2> m_Pixels;
};

} // namespace engine
