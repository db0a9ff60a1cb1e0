#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/FastCast.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/DrawCache.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

namespace {

// What the screen shows where nothing is drawn.
constexpr glm::vec4 kScreenBlack{0, 0, 0, 1};

struct DrawingState {
    Drawer drawer;
    // The layers of a draw cache, drawn into its texture.
    Drawer cacheDrawer;
    // While the layers of a draw cache are added: the largest part of the target that one of them surely covers
    // opaquely (an opaque axis-aligned rectangle), which its quad then hides as the layer would.
    bool findCover = false;
    IntRect cover;
    std::vector<CanvasItem> items;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices, wholeIndices, shadowIndices, sideIndices;
    // A clip makes each triangle list's vertices anew: the shadow's and the sides' own, while they are apart.
    std::vector<Vertex> shadowVertices, sideVertices;
    Mesh mesh;
    int overlayCalls = 0, cameraCalls = 0;
    bool overlayRegistered = false;
    // A camera drew into the screen this frame (else the overlays clear it first).
    bool screenDrawn = false;
};

DrawingState& State() {
    static DrawingState state;
    return state;
}

// Text is rasterised at the size it shows; steps of a quarter octave keep a scaling pop-up from rasterising anew
// every frame.
float QuantisedPixelsPerUnit(float value) {
    if (value <= 0) return 1;
    return std::exp2(std::round(std::log2(value) * 4.0f) / 4.0f);
}

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = glm::mix(a.position, b.position, t);
    v.color = glm::u8vec4(glm::round(glm::mix(glm::vec4(a.color), glm::vec4(b.color), t)));
    v.uv = glm::mix(a.uv, b.uv, t);
    v.extra = glm::mix(a.extra, b.extra, t);
    return v;
}

// The triangles whose three corners all satisfy `drop` are left out.
template <typename Drop>
void DropTriangles(std::vector<std::uint32_t>& indices, Drop drop) {
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (drop(indices[t]) && drop(indices[t + 1]) && drop(indices[t + 2])) continue;
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t), 3,
                    indices.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    indices.resize(kept);
}

void DropClearTriangles(const std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    DropTriangles(indices,
                  [&](std::uint32_t index) { return index < vertices.size() && vertices[index].color.a == 0; });
}

// A shape whose every vertex lies deep inside a sharp rectangle (no corner, no soft edge) comes out of the shape
// shader as the texture tinted by the vertex colour: the default shader draws it for less. Untextured ones and
// ones of a texture without clear pixels, at full alpha, hide what lies under them.
void MarkPlainShape(DrawState& draw, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    const auto all = [&](auto holds) {
        return std::ranges::all_of(indices, [&](std::uint32_t i) { return i < vertices.size() && holds(vertices[i]); });
    };
    const bool sharp = all([](const Vertex& v) { return v.extra == kShapeFull; });
    if (!sharp) return;
    const Texture* white = &Renderer::Instance().WhiteTexture();
    const bool untextured = all([](const Vertex& v) { return v.uv.x < -1.0f; });
    const bool textured = all([](const Vertex& v) { return v.uv.x >= -1.0f; });
    if (!untextured && !textured) return;
    if (untextured && draw.texture && draw.texture.Get() != white) return;
    draw.plain = Renderer::Instance().DefaultMaterial();
    draw.opaque = (untextured || !draw.texture || draw.texture->Opaque()) &&
                  all([](const Vertex& v) { return v.color.a == 255; });
}

// Moves the triangles whose every corner the shape shader draws in full from `indices` into `whole`.
void SplitWhole(const std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices,
                std::vector<std::uint32_t>& whole) {
    whole.clear();
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const bool full = std::all_of(
            indices.begin() + static_cast<std::ptrdiff_t>(t), indices.begin() + static_cast<std::ptrdiff_t>(t + 3),
            [&](std::uint32_t i) { return i < vertices.size() && vertices[i].extra == kShapeFull; });
        if (full) {
            whole.insert(whole.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                         indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
            continue;
        }
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(t), 3,
                    indices.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    indices.resize(kept);
}

// The triangles whose every corner is one of the vertices [first, end) are left out.
void DropRange(std::uint32_t first, std::uint32_t end, std::vector<std::uint32_t>& indices) {
    DropTriangles(indices, [&](std::uint32_t index) { return index >= first && index < end; });
}

// The core of a shape's body in drawing units (x0, y0, x1, y1), when the body comes out opaque there: drawn by the
// shape shader at full alpha with a texture without clear pixels, and placed without rotation or skew.
std::optional<glm::vec4> OpaqueCore(const Graphic::Part& part, std::span<const Vertex> vertices,
                                    const glm::mat4& model) {
    if (part.core.width <= 0 || part.core.height <= 0 || part.material || part.glyphs ||
        part.bodyFirst >= vertices.size() || part.underFirst > part.bodyFirst)
        return std::nullopt;
    const Texture* texture = part.texture.Get();
    if (texture && !texture->Opaque()) return std::nullopt;
    if (!std::ranges::all_of(vertices.subspan(part.bodyFirst), [](const Vertex& v) { return v.color.a == 255; }))
        return std::nullopt;
    if (model[0][1] != 0 || model[1][0] != 0) return std::nullopt;
    const glm::vec4 a = model * glm::vec4(part.core.min(), 0, 1), b = model * glm::vec4(part.core.max(), 0, 1);
    return glm::vec4(glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b)));
}

// A rectangle of a graphic in drawing units (x0, y0, x1, y1), placed without rotation or skew; none when empty.
std::optional<glm::vec4> PlacedRect(const Rect& rect, const glm::mat4& model) {
    if (rect.width <= 0 || rect.height <= 0 || model[0][1] != 0 || model[1][0] != 0) return std::nullopt;
    const glm::vec4 a = model * glm::vec4(rect.min(), 0, 1), b = model * glm::vec4(rect.max(), 0, 1);
    return glm::vec4(glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b)));
}

// Moves out of `indices` the triangles of a body with straight sides: those of its shadow (vertices before the body)
// into `shadow`, and those of the bands beside its core (the body's vertices within the core's rows, but for the
// core's own quad) into `sides`; the bands above and below the core and the core stay.
void SplitSides(const Graphic::Part& part, std::vector<std::uint32_t>& indices, std::vector<std::uint32_t>& shadow,
                std::vector<std::uint32_t>& sides) {
    const std::vector<Vertex>& local = part.mesh.vertices;
    const float y0 = part.core.y, y1 = part.core.y + part.core.height;
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::span<const std::uint32_t> triangle(indices.data() + t, 3);
        const auto all = [&](auto holds) {
            return std::ranges::all_of(triangle, [&](std::uint32_t i) { return i < local.size() && holds(i); });
        };
        std::vector<std::uint32_t>* into = nullptr;
        if (all([&](std::uint32_t i) { return i < part.bodyFirst; })) {
            into = &shadow;
        } else if (all([&](std::uint32_t i) {
                       const Vertex& v = local[i];
                       return i >= part.bodyFirst && v.extra != kShapeFull && v.position.y >= y0 && v.position.y <= y1;
                   })) {
            into = &sides;
        }
        if (into) {
            into->insert(into->end(), triangle.begin(), triangle.end());
            continue;
        }
        std::copy_n(triangle.begin(), 3, indices.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    indices.resize(kept);
}

// The pixels (whole, by their centres) that an opaque axis-aligned rectangle (the corners of the triangles `indices`)
// surely covers, as the drawer's hidden-draw test counts them; kept when larger than the cover found so far.
void NoteCover(const Drawer& drawer, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    const RenderTarget* target = drawer.Target();
    if (!target || indices.empty()) return;
    constexpr float kSnap = 1.0f / 128;
    const glm::vec2 size(static_cast<float>(target->Width()), static_cast<float>(target->Height()));
    std::vector<glm::vec2> pixels;
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const std::uint32_t index : indices) {
        if (index >= vertices.size()) return;
        const glm::vec4 clip = drawer.ViewProjection() * glm::vec4(vertices[index].position, 1.0f);
        if (!(clip.w > 0)) return;
        pixels.push_back((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size);
        lo = glm::min(lo, pixels.back());
        hi = glm::max(hi, pixels.back());
    }
    // Every corner on the bounds' corners: a rectangle along the axes.
    if (!std::ranges::all_of(pixels,
                             [&](glm::vec2 p) { return (p.x == lo.x || p.x == hi.x) && (p.y == lo.y || p.y == hi.y); }))
        return;
    // Not cut to the target: a cache that follows its object notes its layers with the object's place left out, which
    // may lie off the target; where the cover is used it is cut to what the layers reach there.
    constexpr float kFar = 1e6f;
    const glm::vec2 sureLo = glm::clamp(lo + kSnap - 0.5f, -kFar, kFar);
    const glm::vec2 sureHi = glm::clamp(hi - kSnap - 0.5f, -kFar, kFar);
    const int x0 = static_cast<int>(std::floor(sureLo.x)) + 1, y0 = static_cast<int>(std::floor(sureLo.y)) + 1;
    const int x1 = static_cast<int>(std::ceil(sureHi.x)) - 1, y1 = static_cast<int>(std::ceil(sureHi.y)) - 1;
    if (x1 < x0 || y1 < y0) return;
    const IntRect sure{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    IntRect& cover = State().cover;
    if (std::int64_t{sure.width} * sure.height > std::int64_t{cover.width} * cover.height) cover = sure;
}

// Drawn frames after an object with a draw cache last moved during which its texture follows it; then the texture
// holds its layers where they lie on the target again, exactly as drawn straight and with its opaque parts hiding
// what lies under them.
constexpr std::int64_t kFollowFrames = 30;
// Pixels around the part of the target that a moving subtree can show in that its texture holds as well.
constexpr float kFollowMargin = 48;
// The largest side of a texture kept for a moving subtree; larger ones are drawn straight.
constexpr int kMostFollowSide = 4096;

// Where a world point lands on a target, in pixels from its bottom-left corner.
glm::vec2 ToPixels(const glm::mat4& viewProjection, glm::vec2 size, const glm::vec3& world) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
}

// A view without perspective: a move in the world is the same move on the target wherever it starts.
bool Affine(const glm::mat4& m) {
    return m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
}

glm::mat4 LocalMatrix(const Transform& at) {
    return glm::translate(glm::mat4(1), at.localPosition()) * glm::mat4_cast(at.localRotation()) *
           glm::scale(glm::mat4(1), at.localScale());
}

// The model of a transform at or below `root` with the root's place left out: `rootLinear` is the root's world matrix
// without its translation, and every local matrix below it follows. Its values stay the same, to the bit, while only
// the root's place or an ancestor's changes: world matrices would round each place into every vertex.
glm::mat4 RelativeModel(const Transform& at, const Transform& root, const glm::mat4& rootLinear) {
    if (&at == &root || !at.parent()) return rootLinear;
    return RelativeModel(*at.parent(), root, rootLinear) * LocalMatrix(at);
}

// Two triangles (a, b, c), (a, c, d) over an axis-aligned rectangle from a (its bottom-left corner) through b and c to
// d, with values on one plane and one colour, clipped to `lo`..`hi` as a rectangle; false when they are not such.
bool ClipRectangle(const std::vector<Vertex>& vertices, std::span<const std::uint32_t> quad, glm::vec2 lo, glm::vec2 hi,
                   std::vector<Vertex>& outVertices, std::vector<std::uint32_t>& outIndices) {
    if (quad[3] != quad[0] || quad[4] != quad[2]) return false;
    for (const std::uint32_t index : quad)
        if (index >= vertices.size()) return false;
    const Vertex &a = vertices[quad[0]], &b = vertices[quad[1]], &c = vertices[quad[2]], &d = vertices[quad[5]];
    const glm::vec3 p0 = a.position, p1 = c.position;
    if (!(b.position == glm::vec3(p0.x, p1.y, p0.z) && d.position == glm::vec3(p1.x, p0.y, p0.z) && p1.z == p0.z &&
          p0.x < p1.x && p0.y < p1.y))
        return false;
    if (a.color != b.color || a.color != c.color || a.color != d.color || a.uv + c.uv != b.uv + d.uv ||
        a.extra + c.extra != b.extra + d.extra)
        return false;
    const glm::vec2 from = glm::max(glm::vec2(p0), lo), to = glm::min(glm::vec2(p1), hi);
    if (from.x >= to.x || from.y >= to.y) return true;
    const auto corner = [&](float x, float y) {
        const float tx = (x - p0.x) / (p1.x - p0.x), ty = (y - p0.y) / (p1.y - p0.y);
        Vertex v = Lerp(Lerp(a, d, tx), Lerp(b, c, tx), ty);
        v.position = {x, y, p0.z};
        v.color = a.color;
        return v;
    };
    const auto base = static_cast<std::uint32_t>(outVertices.size());
    outVertices.insert(outVertices.end(),
                       {corner(from.x, from.y), corner(from.x, to.y), corner(to.x, to.y), corner(to.x, from.y)});
    outIndices.insert(outIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return true;
}

} // namespace

namespace {
std::optional<glm::vec4> ClippedCover(const glm::vec4& core, const std::optional<Rect>& clip);
} // namespace

// Draws the items of a draw cache (`items`, after its own) through its texture when it can.
struct CacheDrawing {
    static void Draw(Drawer& drawer, DrawCache& cache, const CanvasItem& head, std::span<const CanvasItem> items,
                     float pixelsPerWorldUnit) {
        DrawingState& state = State();
        Drawer& layers = state.cacheDrawer;
        const RenderTarget* target = drawer.Target();
        const bool ownSort = std::ranges::any_of(items, [&](const CanvasItem& item) { return item.sort != head.sort; });
        cache.m_FromCache = false;
        if (!target || ownSort) {
            AddStraight(drawer, items, pixelsPerWorldUnit);
            return;
        }
        if (Follow(drawer, cache, head, items, pixelsPerWorldUnit)) return;
        layers.Begin(*target, drawer.ViewProjection());
        bool text = false;
        state.findCover = true;
        state.cover = {};
        for (const CanvasItem& item : items) {
            if (item.graphic && FastCast<Label>(item.graphic)) text = true;
            CanvasDrawing::AddItem(layers, item, pixelsPerWorldUnit);
        }
        state.findCover = false;
        if (layers.Empty()) {
            layers.Discard();
            return;
        }
        if (!layers.AllDrawOver()) {
            layers.Discard();
            AddStraight(drawer, items, pixelsPerWorldUnit);
            return;
        }
        // Glyphs the layers need go up first, so that the digest holds the atlas as the layers will draw it.
        if (text) GlyphAtlas::Instance().Apply();
        const IntRect reach = layers.Reach();
        const std::size_t digest = layers.Digest();
        const bool same = cache.m_Target && !cache.m_Follows && cache.m_For == target &&
                          cache.m_Target->Width() == target->Width() && cache.m_Target->Height() == target->Height() &&
                          cache.m_Pixels == reach && cache.m_Digest == digest;
        if (same) {
            layers.Discard();
        } else {
            std::vector<Drawer::Part> parts = layers.Parts();
            const std::size_t shared = layers.SharedDigest();
            // The same layers over the same pixels, some of them changed: only where those were and are.
            IntRect changed;
            const bool kept = cache.m_Target && !cache.m_Follows && cache.m_For == target &&
                              cache.m_Target->Width() == target->Width() &&
                              cache.m_Target->Height() == target->Height() && cache.m_Pixels == reach &&
                              cache.m_Shared == shared && cache.m_Parts.size() == parts.size();
            if (kept)
                for (std::size_t i = 0; i < parts.size(); ++i)
                    if (parts[i].digest != cache.m_Parts[i].digest)
                        changed = changed.Union(parts[i].pixels).Union(cache.m_Parts[i].pixels);
            changed = changed.Intersect(reach);
            const bool inPart = kept && !changed.Empty() && changed != reach;
            cache.m_Parts = std::move(parts);
            cache.m_Shared = shared;
            if (!cache.m_Target || cache.m_Follows || cache.m_Target->Width() != target->Width() ||
                cache.m_Target->Height() != target->Height())
                cache.m_Target =
                    RenderTarget::Create(target->Width(), target->Height(), {.filter = FilterMode::Point}, "DrawCache");
            if (!cache.m_Target) {
                layers.Discard();
                AddStraight(drawer, items, pixelsPerWorldUnit);
                return;
            }
            // The texture has the target's size and the pass's view, so every layer lands on the pixels it would
            // have drawn straight; only the part they reach is cleared and drawn.
            cache.m_Target->SetDrawArea(inPart ? changed : reach);
            cache.m_Target->Clear({0, 0, 0, 0});
            layers.Retarget(*cache.m_Target);
            layers.End();
            cache.m_Target->SetDrawArea(std::nullopt);
            cache.m_Follows = false;
            cache.m_For = target;
            cache.m_Pixels = reach;
            cache.m_Digest = digest;
            ++cache.m_Redraws;
            if (inPart) ++cache.m_RedrawsInPart;
        }
        cache.m_FromCache = true;
        // The part an opaque layer covers is drawn as a quad of its own that hides what lies under it, as the
        // layer drawn straight would, and is written without blending, which gives the same pixels; the rest of the
        // texture around it in up to four strips.
        const IntRect cover = state.cover.Intersect(reach);
        if (cover.Empty()) {
            AddQuad(drawer, *cache.m_Target, reach, head.sort, false);
            return;
        }
        if (cover == reach) {
            AddQuad(drawer, *cache.m_Target, reach, head.sort, true);
            return;
        }
        AddQuad(drawer, *cache.m_Target, {reach.x, reach.y, reach.width, cover.y - reach.y}, head.sort, false);
        AddQuad(drawer, *cache.m_Target, {reach.x, cover.y, cover.x - reach.x, cover.height}, head.sort, false);
        AddQuad(drawer, *cache.m_Target, cover, head.sort, true);
        AddQuad(drawer, *cache.m_Target, {cover.Right(), cover.y, reach.Right() - cover.Right(), cover.height},
                head.sort, false);
        AddQuad(drawer, *cache.m_Target, {reach.x, cover.Top(), reach.width, reach.Top() - cover.Top()}, head.sort,
                false);
    }

    // While the cached object moves: draws its layers from a texture that holds them as they lie relative to it, at
    // the object's place now. False when they cannot be so drawn (the object has not moved of late, layers under a
    // mask of their own, particles, a view with perspective), and nothing was added.
    static bool Follow(Drawer& drawer, DrawCache& cache, const CanvasItem& head, std::span<const CanvasItem> items,
                       float pixelsPerWorldUnit) {
        const RenderTarget& target = *drawer.Target();
        const glm::mat4& view = drawer.ViewProjection();
        const glm::vec2 size(static_cast<float>(target.Width()), static_cast<float>(target.Height()));
        if (!Affine(view)) return false;
        const Transform& root = cache.transform();
        glm::mat4 rootLinear = root.localToWorldMatrix();
        // Where the object's move has taken its layers on the target since the world's origin.
        const glm::vec2 moved = ToPixels(view, size, glm::vec3(rootLinear[3])) - ToPixels(view, size, glm::vec3(0));
        rootLinear[3] = glm::vec4(0, 0, 0, 1);
        if (cache.m_Place && *cache.m_Place != moved) cache.m_MovedInFrame = Redraw::FramesDrawn();
        cache.m_Place = moved;
        if (cache.m_MovedInFrame < 0 || Redraw::FramesDrawn() - cache.m_MovedInFrame >= kFollowFrames) return false;
        if (!std::ranges::all_of(items, [&](const CanvasItem& item) { return item.graphic && item.clip == head.clip; }))
            return false;

        DrawingState& state = State();
        Drawer& layers = state.cacheDrawer;
        layers.Begin(target, view);
        bool text = false;
        // The largest opaque rectangle of the layers, in pixels as they lie with the object's place left out.
        state.findCover = true;
        state.cover = {};
        for (const CanvasItem& item : items) {
            if (FastCast<Label>(item.graphic)) text = true;
            CanvasItem unclipped = item;
            unclipped.clip.reset();
            const glm::mat4 model = RelativeModel(item.graphic->transform(), root, rootLinear);
            CanvasDrawing::AddItem(layers, unclipped, pixelsPerWorldUnit, &model);
        }
        state.findCover = false;
        if (!layers.AllDrawOver()) {
            layers.Discard();
            return false;
        }
        // The part of the target the layers can show in now: inside the masks above and the target.
        glm::vec2 lo(0), hi(size);
        if (head.clip) {
            const glm::vec2 a = ToPixels(view, size, glm::vec3(head.clip->min(), 0));
            const glm::vec2 b = ToPixels(view, size, glm::vec3(head.clip->max(), 0));
            lo = glm::max(lo, glm::min(a, b));
            hi = glm::min(hi, glm::max(a, b));
        }
        const glm::vec4 bounds = layers.Bounds();
        const glm::vec2 shownLo = glm::max(lo, glm::vec2(bounds.x, bounds.y) + moved);
        const glm::vec2 shownHi = glm::min(hi, glm::vec2(bounds.z, bounds.w) + moved);
        cache.m_FromCache = true;
        if (layers.Empty() || !(shownLo.x < shownHi.x && shownLo.y < shownHi.y)) {
            layers.Discard();
            return true;
        }
        // The texture's pixels, where they lie now; a pixel inside them keeps its neighbours for the sampling.
        const glm::vec2 offset = moved - cache.m_DrawnAt;
        const IntRect& held = cache.m_Pixels;
        const bool holds = shownLo.x - 1 >= static_cast<float>(held.x) + offset.x &&
                           shownLo.y - 1 >= static_cast<float>(held.y) + offset.y &&
                           shownHi.x + 1 <= static_cast<float>(held.Right()) + offset.x &&
                           shownHi.y + 1 <= static_cast<float>(held.Top()) + offset.y;
        if (text) GlyphAtlas::Instance().Apply();
        const std::size_t digest = layers.Digest();
        const bool same =
            cache.m_Target && cache.m_Follows && cache.m_For == &target && holds && cache.m_Digest == digest;
        if (same) {
            layers.Discard();
        } else {
            // The layers over what they can show and a margin around it, with the pixels they reach now.
            const glm::vec2 keepLo = glm::max(lo - kFollowMargin, glm::vec2(bounds.x, bounds.y) + moved);
            const glm::vec2 keepHi = glm::min(hi + kFollowMargin, glm::vec2(bounds.z, bounds.w) + moved);
            const int x0 = static_cast<int>(std::floor(keepLo.x)) - 1, y0 = static_cast<int>(std::floor(keepLo.y)) - 1;
            const int x1 = static_cast<int>(std::ceil(keepHi.x)) + 1, y1 = static_cast<int>(std::ceil(keepHi.y)) + 1;
            const IntRect pixels{x0, y0, x1 - x0, y1 - y0};
            if (pixels.width > kMostFollowSide || pixels.height > kMostFollowSide) {
                layers.Discard();
                cache.m_FromCache = false;
                return false;
            }
            if (!cache.m_Target || !cache.m_Follows || cache.m_Target->Width() != pixels.width ||
                cache.m_Target->Height() != pixels.height)
                cache.m_Target = RenderTarget::Create(pixels.width, pixels.height, {}, "DrawCache");
            if (!cache.m_Target) {
                layers.Discard();
                cache.m_Follows = false;
                cache.m_FromCache = false;
                return false;
            }
            // The target's pixels from (x0, y0) on, with the layers where they lie now, onto the texture.
            const glm::vec2 texture(static_cast<float>(pixels.width), static_cast<float>(pixels.height));
            glm::mat4 onto(1.0f);
            onto[0][0] = size.x / texture.x;
            onto[1][1] = size.y / texture.y;
            onto[3][0] = (0.5f * size.x + moved.x - static_cast<float>(x0)) * 2.0f / texture.x - 1.0f;
            onto[3][1] = (0.5f * size.y + moved.y - static_cast<float>(y0)) * 2.0f / texture.y - 1.0f;
            cache.m_Target->SetDrawArea(std::nullopt);
            cache.m_Target->Clear({0, 0, 0, 0});
            layers.Retarget(*cache.m_Target, onto * view);
            layers.End();
            cache.m_Follows = true;
            cache.m_Parts.clear();
            cache.m_For = &target;
            cache.m_Pixels = pixels;
            cache.m_DrawnAt = moved;
            cache.m_Digest = digest;
            ++cache.m_Redraws;
        }
        AddMovedQuad(drawer, cache, head, moved - cache.m_DrawnAt, MovedCover(drawer, state.cover, moved));
        return true;
    }

    // Where the layers' opaque rectangle `cover` (pixels with the object's place left out) surely comes out opaque
    // with the object `moved` pixels from there, in drawing units (x0, y0, x1, y1): the texture is sampled between its
    // pixels when the move is a fraction of one, so a pixel counts only when every texel it may read lies inside.
    static std::optional<glm::vec4> MovedCover(const Drawer& drawer, const IntRect& cover, glm::vec2 moved) {
        if (cover.Empty()) return std::nullopt;
        constexpr float kSnap = 1.0f / 128;
        const float x0 = std::ceil(static_cast<float>(cover.x) + moved.x + 1 + kSnap);
        const float y0 = std::ceil(static_cast<float>(cover.y) + moved.y + 1 + kSnap);
        const float x1 = std::floor(static_cast<float>(cover.Right() - 1) + moved.x - 1 - kSnap);
        const float y1 = std::floor(static_cast<float>(cover.Top() - 1) + moved.y - 1 - kSnap);
        if (x1 < x0 || y1 < y0) return std::nullopt;
        // From the first pixel's lower edge to the last one's upper edge.
        const glm::mat4 toWorld = glm::inverse(drawer.ViewProjection());
        const RenderTarget& target = *drawer.Target();
        const glm::vec2 size(static_cast<float>(target.Width()), static_cast<float>(target.Height()));
        const auto world = [&](float x, float y) {
            const glm::vec4 at = toWorld * glm::vec4(glm::vec2(x, y) / size * 2.0f - 1.0f, 0, 1);
            return glm::vec2(at) / at.w;
        };
        const glm::vec2 lo = world(x0, y0), hi = world(x1 + 1, y1 + 1);
        return glm::vec4(glm::min(lo, hi), glm::max(lo, hi));
    }

    // The texture of a cache that follows its object, `offset` pixels from where it was drawn, clipped by the masks
    // above; sampled between its pixels when the offset is a fraction of one. `covers`: where it comes out opaque.
    static void AddMovedQuad(Drawer& drawer, const DrawCache& cache, const CanvasItem& head, glm::vec2 offset,
                             const std::optional<glm::vec4>& covers) {
        const glm::mat4 toWorld = glm::inverse(drawer.ViewProjection());
        const RenderTarget& target = *drawer.Target();
        const glm::vec2 size(static_cast<float>(target.Width()), static_cast<float>(target.Height()));
        const IntRect& pixels = cache.m_Pixels;
        const auto corner = [&](int x, int y) {
            const glm::vec2 at = glm::vec2(static_cast<float>(pixels.x + x), static_cast<float>(pixels.y + y)) + offset;
            const glm::vec4 world = toWorld * glm::vec4(at / size * 2.0f - 1.0f, 0, 1);
            Vertex vertex;
            vertex.position = glm::vec3(world) / world.w;
            vertex.uv = glm::vec2(x == 0 ? 0.0f : 1.0f, y == 0 ? 0.0f : 1.0f);
            return vertex;
        };
        DrawingState& state = State();
        state.vertices = {corner(0, 0), corner(0, pixels.height), corner(pixels.width, pixels.height),
                          corner(pixels.width, 0)};
        state.indices = {0, 1, 2, 0, 2, 3};
        if (head.clip) CanvasDrawing::ClipTriangles(state.vertices, state.indices, *head.clip);
        if (state.indices.empty()) return;
        DrawState draw;
        draw.material = Renderer::Instance().PremultipliedMaterial();
        draw.texture = TextureRef(cache.m_Target->ColorTexture());
        draw.sort = head.sort;
        if (covers) draw.covers = ClippedCover(*covers, head.clip);
        if (draw.material) drawer.AddTriangles(draw, state.vertices, state.indices);
    }

    static void AddStraight(Drawer& drawer, std::span<const CanvasItem> items, float pixelsPerWorldUnit) {
        for (const CanvasItem& item : items)
            CanvasDrawing::AddItem(drawer, item, pixelsPerWorldUnit);
    }

    // The texture's pixels over `pixels`, each on its own pixel of the target, laid over what is under them, or,
    // when they are all opaque, written over it.
    static void AddQuad(Drawer& drawer, const RenderTarget& texture, const IntRect& pixels, SortKey sort, bool opaque) {
        if (pixels.Empty()) return;
        const glm::mat4 toWorld = glm::inverse(drawer.ViewProjection());
        const glm::vec2 size(static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
        const auto corner = [&](int x, int y) {
            const glm::vec2 ndc = glm::vec2(static_cast<float>(x), static_cast<float>(y)) / size * 2.0f - 1.0f;
            const glm::vec4 world = toWorld * glm::vec4(ndc, 0, 1);
            Vertex vertex;
            vertex.position = glm::vec3(world) / world.w;
            vertex.uv = glm::vec2(static_cast<float>(x), static_cast<float>(y)) / size;
            return vertex;
        };
        const Vertex corners[4] = {corner(pixels.x, pixels.y), corner(pixels.x, pixels.Top()),
                                   corner(pixels.Right(), pixels.Top()), corner(pixels.Right(), pixels.y)};
        Renderer& renderer = Renderer::Instance();
        DrawState draw;
        draw.material = renderer.PremultipliedMaterial();
        draw.texture = TextureRef(texture.ColorTexture());
        draw.sort = sort;
        draw.opaque = opaque;
        // Where every texel is opaque, laying it over what is under it gives the texel itself: no blending.
        if (opaque) draw.plain = renderer.OpaqueMaterial();
        if (draw.material) drawer.AddQuad(draw, corners);
    }
};

namespace {

bool DrawCanvases(Drawer& drawer, const std::vector<Canvas*>& canvases, float pixelsPerWorldUnit) {
    DrawingState& state = State();
    bool anyText = false;
    for (Canvas* canvas : canvases) {
        Handle<Canvas> alive(canvas);
        canvas->onWillRender.Invoke(*canvas);
        if (!alive) continue;
        state.items.clear();
        WalkCanvas(*canvas, state.items);
        const std::span<const CanvasItem> items(state.items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CanvasItem& item = items[i];
            if (item.cache) {
                const std::size_t count = std::min<std::size_t>(item.cached, items.size() - i - 1);
                CacheDrawing::Draw(drawer, *item.cache, item, items.subspan(i + 1, count), pixelsPerWorldUnit);
                i += count;
                continue;
            }
            if (item.graphic && FastCast<Label>(item.graphic)) anyText = true;
            CanvasDrawing::AddItem(drawer, item, pixelsPerWorldUnit);
        }
    }
    return anyText;
}

// Particles, skeletons and meshes outside canvases that the camera sees, in hierarchy order.
void CollectWorldSources(Transform& at, std::uint32_t cullingMask, std::vector<CanvasItem>& out) {
    Object& object = at.gameObject();
    if (!object.activeInHierarchy() || object.GetComponent<Canvas>()) return;
    if (cullingMask & (1u << object.layer())) {
        for (MeshSource* source : object.GetComponents<MeshSource>()) {
            auto* component = FastCast<Component>(source);
            if (component && component->enabled()) out.push_back({.source = source, .sort = source->sort});
        }
    }
    for (Transform* child : at.children())
        CollectWorldSources(*child, cullingMask, out);
}

void DrawCamera(Camera& camera) {
    if (!Renderer::Exists()) return;
    RenderTarget* target =
        camera.targetTexture ? dynamic_cast<RenderTarget*>(camera.targetTexture.Get()) : Screen::Target();
    if (!target) return;
    const bool clears =
        camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox;
    if (target == Screen::Target()) {
        // The screen starts each frame black, cleared once: by its first camera, or here for a camera that keeps
        // what is under it.
        if (!std::exchange(State().screenDrawn, true) && !clears) target->Clear(kScreenBlack);
    }
    if (clears) target->Clear(camera.backgroundColor);
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : RootCanvases()) {
        if (canvas->renderMode == RenderMode::ScreenSpaceOverlay || canvas->worldCamera.Get() != &camera) continue;
        if ((camera.cullingMask & (1u << canvas->gameObject().layer())) == 0) continue;
        canvases.push_back(canvas);
    }
    DrawingState& state = State();
    const float pixelsPerWorldUnit =
        static_cast<float>(camera.pixelHeight()) / std::max(2.0f * camera.orthographicSize, 1e-6f);
    state.drawer.Begin(*target, camera.projectionMatrix() * camera.worldToCameraMatrix());
    state.items.clear();
    for (Object* root : SceneRoots())
        CollectWorldSources(root->transform(), camera.cullingMask, state.items);
    for (const CanvasItem& item : state.items)
        CanvasDrawing::AddItem(state.drawer, item, pixelsPerWorldUnit);
    if (DrawCanvases(state.drawer, canvases, pixelsPerWorldUnit)) GlyphAtlas::Instance().Apply();
    state.cameraCalls = state.drawer.End();
}

void DrawOverlays() {
    DrawingState& state = State();
    state.overlayCalls = 0;
    if (!Renderer::Exists() || !Screen::Target()) return;
    const bool screenDrawn = std::exchange(state.screenDrawn, false);
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : RootCanvases()) {
        if (canvas->renderMode == RenderMode::WorldSpace) continue;
        if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->worldCamera) continue;
        canvases.push_back(canvas);
    }
    RenderTarget& target = *Screen::Target();
    if (canvases.empty()) {
        if (!screenDrawn) target.Clear(kScreenBlack);
        return;
    }
    if (!screenDrawn) target.Clear({0, 0, 0, 0});
    state.drawer.Begin(
        target, Graphics::PixelProjection(static_cast<float>(target.Width()), static_cast<float>(target.Height())));
    if (DrawCanvases(state.drawer, canvases, 1.0f)) GlyphAtlas::Instance().Apply();
    state.overlayCalls = state.drawer.End();
}

void LayoutStep() {
    DrawingState& state = State();
    if (!state.overlayRegistered) {
        // Added once the cameras' own step is in place, so that overlays draw after every camera.
        state.overlayRegistered = true;
        FrameLoop::AddPhase(Phase::Cameras, &DrawOverlays);
    }
    if (Screen::Size() != glm::ivec2(0) && Screen::Size() != Camera::ScreenSize())
        Camera::SetScreenSize(Screen::Size());
    DriveRootCanvases();
    LayoutRebuilder::RebuildAll();
}

// An item whose mesh a source builds: drawn as built, faded by the item's alpha and cut to its clip.
void AddSourceMesh(Drawer& drawer, const CanvasItem& item, DrawingState& state) {
    state.mesh.Clear();
    item.source->BuildMesh(state.mesh);
    if (state.mesh.indices.empty()) return;
    if (item.alpha < 1)
        for (Vertex& vertex : state.mesh.vertices)
            vertex.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(vertex.color.a) * item.alpha));
    if (!item.source->material) DropClearTriangles(state.mesh.vertices, state.mesh.indices);
    if (item.clip) CanvasDrawing::ClipTriangles(state.mesh.vertices, state.mesh.indices, *item.clip);
    if (state.mesh.indices.empty()) return;
    drawer.AddTriangles({.material = item.source->material, .texture = item.source->texture, .sort = item.sort},
                        state.mesh.vertices, state.mesh.indices);
    for (const MeshSource::Over& over : item.source->over)
        drawer.AddTriangles(
            {.material = over.material, .texture = item.source->texture, .clip = over.pixels, .sort = item.sort},
            state.mesh.vertices, state.mesh.indices);
}

// The part of an opaque core (min x, min y, max x, max y) that an item's clip leaves, if any.
std::optional<glm::vec4> ClippedCover(const glm::vec4& core, const std::optional<Rect>& clip) {
    if (!clip) return core;
    const glm::vec2 lo = glm::max(glm::vec2(core.x, core.y), clip->min());
    const glm::vec2 hi = glm::min(glm::vec2(core.z, core.w), clip->max());
    return lo.x < hi.x && lo.y < hi.y ? std::optional(glm::vec4(lo, hi)) : std::nullopt;
}

[[maybe_unused]] const bool s_Installed = (CanvasDrawing::Install(), true);

// A part's triangles placed by `model`, at `alpha`, into the state's vertices and indices (quads when it has none).
void PlacePart(DrawingState& state, const Graphic::Part& part, float alpha, const glm::mat4& model) {
    state.vertices.assign(part.mesh.vertices.begin(), part.mesh.vertices.end());
    for (Vertex& vertex : state.vertices) {
        vertex.position = glm::vec3(model * glm::vec4(vertex.position, 1.0f));
        vertex.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(vertex.color.a) * alpha));
    }
    if (part.mesh.indices.empty()) {
        state.indices.clear();
        for (std::uint32_t q = 0; q + 3 < static_cast<std::uint32_t>(state.vertices.size()); q += 4)
            state.indices.insert(state.indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    } else {
        state.indices.assign(part.mesh.indices.begin(), part.mesh.indices.end());
    }
}

// The straight sides of an opaque body on the screen, across and along it, where it has them.
struct ShapeSides {
    std::optional<glm::vec4> across, along;
};

// Clips the part's triangles, and its shadow's and sides' apart, each with vertices of its own.
void ClipPart(DrawingState& state, const Rect& clip) {
    if (!state.shadowIndices.empty()) {
        state.shadowVertices = state.vertices;
        CanvasDrawing::ClipTriangles(state.shadowVertices, state.shadowIndices, clip);
    }
    if (!state.sideIndices.empty()) {
        state.sideVertices = state.vertices;
        CanvasDrawing::ClipTriangles(state.sideVertices, state.sideIndices, clip);
    }
    CanvasDrawing::ClipTriangles(state.vertices, state.indices, clip);
}

// A shape's shadow, edges and sides, each added before what hides it; `draw` is left with what the shape shader draws
// in full (a rounded body's middle), marked for the plain shader where it may take it.
void AddShapeEdges(Drawer& drawer, DrawingState& state, DrawState& draw, const std::optional<Rect>& clip,
                   const ShapeSides& sides) {
    const std::vector<Vertex>& shadowVertices = clip ? state.shadowVertices : state.vertices;
    const std::vector<Vertex>& sideVertices = clip ? state.sideVertices : state.vertices;
    // The triangles the shape shader draws in full are a draw of their own, which the drawer may draw with a plain
    // shader; the rest keeps the shape.
    SplitWhole(state.vertices, state.indices, state.wholeIndices);
    DrawState edge = draw;
    edge.covers.reset();
    // Each bar is whole once the bands it crosses and the core are drawn, with nothing between them.
    const bool bars = !state.wholeIndices.empty();
    if (!state.shadowIndices.empty()) drawer.AddTriangles(edge, shadowVertices, state.shadowIndices);
    if (!state.wholeIndices.empty() && !state.indices.empty()) {
        if (bars && sides.along) edge.covers = ClippedCover(*sides.along, clip);
        drawer.AddTriangles(edge, state.vertices, state.indices);
        state.indices.swap(state.wholeIndices);
    } else if (state.indices.empty()) {
        state.indices.swap(state.wholeIndices);
    }
    if (!state.sideIndices.empty()) {
        edge.covers = bars && sides.across ? ClippedCover(*sides.across, clip) : std::nullopt;
        drawer.AddTriangles(edge, sideVertices, state.sideIndices);
    }
    MarkPlainShape(draw, state.vertices, state.indices);
}

} // namespace

void CanvasDrawing::Install() {
    static bool s_Phases = false;
    Camera::SetDrawer(&DrawCamera);
    if (!std::exchange(s_Phases, true)) FrameLoop::AddPhase(Phase::Layout, &LayoutStep);
}

int CanvasDrawing::LastOverlayCalls() {
    return State().overlayCalls;
}

int CanvasDrawing::LastCameraCalls() {
    return State().cameraCalls;
}

void CanvasDrawing::AddItem(Drawer& drawer, const CanvasItem& item, float pixelsPerWorldUnit, const glm::mat4* model) {
    DrawingState& state = State();
    if (item.source) {
        AddSourceMesh(drawer, item, state);
        return;
    }
    if (!item.graphic) return;
    Graphic& graphic = *item.graphic;
    if (model) return AddGraphic(drawer, item, pixelsPerWorldUnit, *model);
    AddGraphic(drawer, item, pixelsPerWorldUnit, graphic.transform().localToWorldMatrix());
}

void CanvasDrawing::AddGraphic(Drawer& drawer, const CanvasItem& item, float pixelsPerWorldUnit,
                               const glm::mat4& model) {
    DrawingState& state = State();
    Graphic& graphic = *item.graphic;
    const float pixelsPerUnit =
        QuantisedPixelsPerUnit(pixelsPerWorldUnit * std::abs(graphic.transform().lossyScale().y));
    for (const Graphic::Part& part : graphic.Parts(pixelsPerUnit)) {
        if (part.mesh.vertices.empty()) continue;
        PlacePart(state, part, item.alpha, model);
        // The shared shape and text shaders scale their output's alpha by the vertex's, so a triangle that is clear
        // at every corner changes no pixel: hit areas, hidden tabs and the bodies of shadow-only cards.
        if (!part.material) DropClearTriangles(state.vertices, state.indices);
        const std::optional<glm::vec4> core = OpaqueCore(part, state.vertices, model);
        if (core) DropRange(part.underFirst, part.bodyFirst, state.indices);
        // An opaque body's straight sides hide what lies under them too: its shadow and the bands beside its core
        // are then draws of their own, each before the one whose sides hide it (the same state: no call more).
        ShapeSides sides;
        state.shadowIndices.clear();
        state.sideIndices.clear();
        if (core && !part.material && !part.glyphs) {
            sides.across = PlacedRect(part.across, model);
            sides.along = PlacedRect(part.along, model);
            if (sides.across || sides.along) SplitSides(part, state.indices, state.shadowIndices, state.sideIndices);
        }
        if (item.clip) ClipPart(state, *item.clip);
        if (state.indices.empty() && state.shadowIndices.empty() && state.sideIndices.empty()) continue;
        DrawState draw;
        if (core) draw.covers = ClippedCover(*core, item.clip);
        draw.material = part.material ? part.material
                        : part.glyphs ? Renderer::Instance().TextMaterial(false)
                                      : Graphic::DefaultMaterial();
        draw.texture = part.texture;
        draw.sort = item.sort;
        if (!part.material && !part.glyphs) AddShapeEdges(drawer, state, draw, item.clip, sides);
        if (state.findCover && draw.opaque) NoteCover(drawer, state.vertices, state.indices);
        drawer.AddTriangles(draw, state.vertices, state.indices);
    }
}

void CanvasDrawing::ClipTriangles(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices,
                                  const Rect& clip) {
    const glm::vec2 lo = clip.min(), hi = clip.max();
    // Signed distances inside each of the four edges.
    auto distance = [&](const Vertex& v, int edge) {
        switch (edge) {
        case 0:
            return v.position.x - lo.x;
        case 1:
            return hi.x - v.position.x;
        case 2:
            return v.position.y - lo.y;
        default:
            return hi.y - v.position.y;
        }
    };
    const bool inside = std::ranges::all_of(vertices, [&](const Vertex& v) {
        return v.position.x >= lo.x && v.position.x <= hi.x && v.position.y >= lo.y && v.position.y <= hi.y;
    });
    if (inside) return;
    std::vector<Vertex> outVertices;
    std::vector<std::uint32_t> outIndices;
    std::vector<Vertex> polygon, next;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
            continue;
        // An axis-aligned rectangle stays one, so that the drawer can still cut it around what covers it.
        if (t + 5 < indices.size() &&
            ClipRectangle(vertices, std::span(indices).subspan(t, 6), lo, hi, outVertices, outIndices)) {
            t += 3;
            continue;
        }
        polygon = {vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]};
        for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
            next.clear();
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vertex& a = polygon[i];
                const Vertex& b = polygon[(i + 1) % polygon.size()];
                const float da = distance(a, edge), db = distance(b, edge);
                if (da >= 0) next.push_back(a);
                if ((da >= 0) != (db >= 0)) next.push_back(Lerp(a, b, da / (da - db)));
            }
            polygon.swap(next);
        }
        if (polygon.size() < 3) continue;
        const auto base = static_cast<std::uint32_t>(outVertices.size());
        outVertices.insert(outVertices.end(), polygon.begin(), polygon.end());
        for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i)
            outIndices.insert(outIndices.end(), {base, base + i, base + i + 1});
    }
    vertices.swap(outVertices);
    indices.swap(outIndices);
}

} // namespace engine::ui
