#include "engine/render/Drawer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Opaque rectangles kept as covers in one pass, and the least area in pixels worth keeping: a pass's covers are
// windows, panels and backgrounds, and each draw is held against every cover.
constexpr std::size_t kMostCovers = 32;
constexpr float kLeastCover = 64;
// Rasterisers snap corners to a sub-pixel grid (a 256th of a pixel or finer): a corner this near a pixel's centre may
// land on it, so the bounds of what a draw may touch and of what a cover surely covers are widened and narrowed by it.
constexpr float kSnap = 1.0f / 128;
// The most pieces one rectangle of a draw is cut into around the covers over it.
constexpr std::size_t kMostPieces = 64;
// The least share of the target's pixels (one in this many) that the plain draws of a run cover for them to be drawn
// apart from the rest of the run, with their plain material, in a call of their own.
constexpr double kLeastPlainShare = 64;

// False: every draw is drawn whole, hidden or not, with the material it names.
bool s_LeaveOutHidden = std::getenv("PRISMVALE_DRAW_EVERYTHING") == nullptr;

} // namespace

void Drawer::SetDrawEverything(bool everything) {
    s_LeaveOutHidden = !everything;
}

namespace {

// Whether a draw's shader passes its vertices' values on unchanged (the UI's own), so that any piece of one of its
// rectangles draws as that part of the whole; another material's vertex stage may work them out otherwise.
bool PassesValuesOn(const Material* material) {
    if (!material) return true;
    const std::string& shader = material->GetShader().Name();
    return shader == "UI/Shape" || shader == "UI/Default" || shader == "UI/Opaque" || shader == "UI/Premultiplied" ||
           shader == "UI/Text" || shader == "UI/TextSdf";
}

// Mixes two attributes of a vertex, exactly `a` or `b` at the ends.
template <typename T>
T Mix(const T& a, const T& b, float t) {
    return t == 0 ? a : t == 1 ? b : a + (b - a) * t;
}

// Whether four values at a rectangle's corners (bottom-left, bottom-right, top-left, top-right) lie on one plane, as
// those of two triangles that a rasteriser interpolates alike however the rectangle is cut.
template <typename T>
bool OnOnePlane(const T& v0, const T& v1, const T& v2, const T& v3) {
    for (int c = 0; c < T::length(); ++c) {
        const float scale = std::abs(v0[c]) + std::abs(v1[c]) + std::abs(v2[c]) + std::abs(v3[c]);
        if (std::abs(v0[c] + v3[c] - v1[c] - v2[c]) > 1e-5f * scale + 1e-6f) return false;
    }
    return true;
}

// Pixels bounded by the pixels' own edges, from (x0, y0) to (x1, y1) on the target.
struct Box {
    float x0, y0, x1, y1;
};

bool Inside(const Box& piece, const Box& box) {
    return piece.x0 >= box.x0 && piece.y0 >= box.y0 && piece.x1 <= box.x1 && piece.y1 <= box.y1;
}

// The pixels a triangle may touch, as its bounds widened by the rasteriser's snap.
Box TriangleBox(const std::vector<glm::vec2>& pixels, const std::uint32_t* t) {
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (int k = 0; k < 3; ++k) {
        lo = glm::min(lo, pixels[t[k]]);
        hi = glm::max(hi, pixels[t[k]]);
    }
    return Box{lo.x - kSnap, lo.y - kSnap, hi.x + kSnap, hi.y + kSnap};
}

// Whether two bounds may hold the centre of one pixel, which both draws may then touch.
bool MayShareAPixel(const Box& a, const Box& b) {
    const float x0 = std::max(a.x0, b.x0), y0 = std::max(a.y0, b.y0);
    const float x1 = std::min(a.x1, b.x1), y1 = std::min(a.y1, b.y1);
    return std::ceil(x0 - 0.5f) <= std::floor(x1 - 0.5f) && std::ceil(y0 - 0.5f) <= std::floor(y1 - 0.5f);
}

// A rectangle of a draw: its corners' vertices (bottom-left, bottom-right, top-left, top-right) and where its lowest
// and highest corners land on the target.
struct Quad {
    std::array<Vertex, 4> v;
    glm::vec2 lo, hi;
};

// A rectangle whose colour is one and whose other values lie on one plane is drawn the same in any pieces.
bool Cuttable(const std::array<Vertex, 4>& v) {
    return v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color &&
           OnOnePlane(v[0].position, v[1].position, v[2].position, v[3].position) &&
           OnOnePlane(v[0].uv, v[1].uv, v[2].uv, v[3].uv) && OnOnePlane(v[0].extra, v[1].extra, v[2].extra, v[3].extra);
}

// The pieces of `quad` that lie outside the covers, into `pieces`; false when no cover takes anything of it. One that
// cannot be cut is only ever left out whole.
bool CutAround(const Quad& quad, std::span<const Box> covers, bool cuttable, std::vector<Box>& pieces) {
    pieces.assign(1, Box{quad.lo.x, quad.lo.y, quad.hi.x, quad.hi.y});
    std::vector<Box> next;
    bool cut = false;
    for (const Box& b : covers) {
        next.clear();
        for (const Box& p : pieces) {
            if (Inside({p.x0 - kSnap, p.y0 - kSnap, p.x1 + kSnap, p.y1 + kSnap}, b)) {
                cut = true;
                continue;
            }
            const Box in{std::max(p.x0, b.x0), std::max(p.y0, b.y0), std::min(p.x1, b.x1), std::min(p.y1, b.y1)};
            if (!cuttable || in.x1 <= in.x0 || in.y1 <= in.y0 || (in.x1 - in.x0) * (in.y1 - in.y0) < kLeastCover) {
                next.push_back(p);
                continue;
            }
            cut = true;
            // The bands below and above the cover, then the pieces beside it between them.
            if (p.y0 < in.y0) next.push_back({p.x0, p.y0, p.x1, in.y0});
            if (in.y1 < p.y1) next.push_back({p.x0, in.y1, p.x1, p.y1});
            if (p.x0 < in.x0) next.push_back({p.x0, in.y0, in.x0, in.y1});
            if (in.x1 < p.x1) next.push_back({in.x1, in.y0, p.x1, in.y1});
        }
        pieces.swap(next);
        if (pieces.size() > kMostPieces) break;
    }
    return cut;
}

// Adds the piece `p` of `quad` as two triangles; each corner's values come from the rectangle's corners, exactly
// theirs on the rectangle's own edges.
void AddPiece(const Quad& quad, const Box& p, std::vector<Vertex>& vertices, std::vector<glm::vec2>& pixels,
              std::vector<std::uint32_t>& kept) {
    const std::array<Vertex, 4>& v = quad.v;
    const glm::vec2 lo = quad.lo, hi = quad.hi;
    const auto corner = [&](float x, float y) {
        const float tx = x == lo.x ? 0.0f : x == hi.x ? 1.0f : (x - lo.x) / (hi.x - lo.x);
        const float ty = y == lo.y ? 0.0f : y == hi.y ? 1.0f : (y - lo.y) / (hi.y - lo.y);
        const auto mix = [&]<typename T>(T Vertex::* field) {
            return Mix(Mix(v[0].*field, v[1].*field, tx), Mix(v[2].*field, v[3].*field, tx), ty);
        };
        Vertex out = v[0];
        out.position = mix(&Vertex::position);
        out.uv = mix(&Vertex::uv);
        out.extra = mix(&Vertex::extra);
        const auto index = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(out);
        pixels.emplace_back(x, y);
        return index;
    };
    const std::uint32_t a = corner(p.x0, p.y0), b = corner(p.x0, p.y1), c = corner(p.x1, p.y1), d = corner(p.x1, p.y0);
    kept.insert(kept.end(), {a, b, c, a, c, d});
}

bool SameBatch(const DrawState& a, const DrawState& b) {
    return a.material == b.material && a.pass == b.pass && a.texture == b.texture && a.clip == b.clip;
}

void ApplyClip(const std::optional<IntRect>& clip) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0));
}

} // namespace

glm::u8vec4 ToVertexColor(const glm::vec4& color) {
    return glm::u8vec4(glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Drawer::Begin(const RenderTarget& target, const glm::mat4& viewProjection) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Target) Log::Error("Drawer::Begin while a pass is open; the earlier draws are dropped");
    m_Target = &target;
    m_ViewProjection = viewProjection;
    m_Vertices.clear();
    m_Indices.clear();
    m_Items.clear();
}

void Drawer::AddQuad(const DrawState& state, std::span<const Vertex, 4> corners) {
    ENGINE_ASSERT_MAIN_THREAD();
    AddTriangles(state, corners, kQuadIndices);
}

void Drawer::AddRect(const DrawState& state, const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color,
                     const glm::vec4& extra) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    const Vertex corners[4] = {
        {{x0, y0, 0}, color, {uv.x, uv.y}, extra},
        {{x0, y1, 0}, color, {uv.x, uv.w}, extra},
        {{x1, y1, 0}, color, {uv.z, uv.w}, extra},
        {{x1, y0, 0}, color, {uv.z, uv.y}, extra},
    };
    AddQuad(state, corners);
}

void Drawer::AddTriangles(const DrawState& state, std::span<const Vertex> vertices,
                          std::span<const std::uint32_t> indices, const glm::mat4* model) {
    if (!m_Target) {
        Log::Error("Drawer: a draw outside Begin and End is dropped");
        return;
    }
    if (indices.empty() || state.alpha <= 0.0f) return;
    const auto base = static_cast<std::uint32_t>(m_Vertices.size());
    for (const std::uint32_t index : indices) {
        if (index >= vertices.size()) {
            Log::Error("Drawer: index {} of a draw with {} vertices; the draw is dropped", index, vertices.size());
            return;
        }
    }
    const float alpha = std::min(state.alpha, 1.0f);
    for (Vertex vertex : vertices) {
        if (model) vertex.position = glm::vec3(*model * glm::vec4(vertex.position, 1.0f));
        if (alpha < 1.0f) vertex.color.a = static_cast<std::uint8_t>(std::lround(vertex.color.a * alpha));
        m_Vertices.push_back(vertex);
    }
    const auto first = static_cast<std::uint32_t>(m_Indices.size());
    for (const std::uint32_t index : indices)
        m_Indices.push_back(base + index);
    m_Items.push_back(
        {state, first, static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(m_Items.size())});
}

void Drawer::AddMesh(const DrawState& state, const Mesh& mesh, const glm::mat4& model) {
    ENGINE_ASSERT_MAIN_THREAD();
    AddTriangles(state, mesh.vertices, mesh.indices, &model);
}

void Drawer::DropHidden(bool drop) {
    // Target pixels, y up from the bottom row, as the viewport maps clip space.
    const glm::vec2 size(static_cast<float>(m_Target->Width()), static_cast<float>(m_Target->Height()));
    m_Pixels.resize(m_Vertices.size());
    for (std::size_t i = 0; i < m_Vertices.size(); ++i) {
        const glm::vec4 clip = m_ViewProjection * glm::vec4(m_Vertices[i].position, 1.0f);
        m_Pixels[i] = clip.w > 0 ? (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size : glm::vec2(NAN);
    }
    // Pieces of draws can be cut away only where the view maps drawing units to pixels along straight lines.
    const glm::mat4& m = m_ViewProjection;
    const bool affine = m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
    // Rows and columns of pixels (first, last) by the centres they hold: a draw may touch every pixel whose centre
    // lies within its bounds, edges included; an opaque rectangle surely covers those strictly inside it.
    const auto limit = [&](PixelSpan span, const std::optional<IntRect>& clip) {
        span = {std::max(span.x0, 0), std::max(span.y0, 0), std::min(span.x1, m_Target->Width() - 1),
                std::min(span.y1, m_Target->Height() - 1)};
        if (clip)
            span = {std::max(span.x0, clip->x), std::max(span.y0, clip->y),
                    std::min(span.x1, clip->x + clip->width - 1), std::min(span.y1, clip->y + clip->height - 1)};
        return span;
    };
    std::vector<PixelSpan> cover;
    const auto pixel = [&](float x, float y) {
        const glm::vec4 clip = m_ViewProjection * glm::vec4(x, y, 0.0f, 1.0f);
        return clip.w > 0 ? (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size : glm::vec2(NAN);
    };
    // The pixels strictly inside a rectangle from `lo` to `hi` (target pixels), when they are worth a cover.
    const auto sureInside = [&](glm::vec2 lo, glm::vec2 hi,
                                const std::optional<IntRect>& clip) -> std::optional<PixelSpan> {
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y) ||
            (hi.x - lo.x) * (hi.y - lo.y) < kLeastCover)
            return std::nullopt;
        const glm::vec2 sureLo = lo + kSnap - 0.5f, sureHi = hi - kSnap - 0.5f;
        const PixelSpan sure =
            limit({static_cast<int>(std::floor(sureLo.x)) + 1, static_cast<int>(std::floor(sureLo.y)) + 1,
                   static_cast<int>(std::ceil(sureHi.x)) - 1, static_cast<int>(std::ceil(sureHi.y)) - 1},
                  clip);
        if (sure.x0 > sure.x1 || sure.y0 > sure.y1) return std::nullopt;
        return sure;
    };
    // With every place taken, a larger cover takes the place of the smallest.
    const auto keep = [&](const PixelSpan& sure) {
        const auto extent = [](const PixelSpan& s) { return (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1); };
        if (cover.size() < kMostCovers) {
            cover.push_back(sure);
        } else if (auto smallest = std::ranges::min_element(cover, {}, extent); extent(*smallest) < extent(sure)) {
            *smallest = sure;
        }
    };
    double covered = 0;
    int hidden = 0;
    for (auto item = m_Items.rbegin(); item != m_Items.rend(); ++item) {
        const std::uint32_t* index = m_Indices.data() + item->firstIndex;
        glm::vec2 lo(INFINITY), hi(-INFINITY);
        bool finite = true;
        for (std::uint32_t i = 0; i < item->indexCount; ++i) {
            const glm::vec2 p = m_Pixels[index[i]];
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (!finite) {
            covered += Area(*item, *m_Target);
            item->reach = {0, 0, m_Target->Width(), m_Target->Height()};
            continue;
        }
        const glm::vec2 mayLo = lo - kSnap - 0.5f, mayHi = hi + kSnap - 0.5f;
        const PixelSpan may = limit({static_cast<int>(std::ceil(mayLo.x)), static_cast<int>(std::ceil(mayLo.y)),
                                     static_cast<int>(std::floor(mayHi.x)), static_cast<int>(std::floor(mayHi.y))},
                                    item->state.clip);
        item->reach = {may.x0, may.y0, may.x1 - may.x0 + 1, may.y1 - may.y0 + 1};
        if (drop && std::ranges::any_of(cover, [&](const PixelSpan& c) {
                return may.x0 >= c.x0 && may.y0 >= c.y0 && may.x1 <= c.x1 && may.y1 <= c.y1;
            })) {
            item->indexCount = 0;
            ++hidden;
            continue;
        }
        // What this draw itself covers, found from all of it before the covers after it cut pieces away.
        // An opaque rectangle covers all of itself, which is more than the middle it may also name.
        std::optional<PixelSpan> own;
        const bool whole = item->state.alpha >= 1.0f;
        if (whole && item->state.opaque && item->indexCount == 6 && QuadCorners(item->firstIndex)) {
            own = sureInside(lo, hi, item->state.clip);
        } else if (const std::optional<glm::vec4>& covers = item->state.covers; whole && covers) {
            // The corners of the covered rectangle, kept only while they stay an axis-aligned rectangle on the target.
            const glm::vec4 r = *covers;
            const glm::vec2 a = pixel(r.x, r.y), b = pixel(r.z, r.w), c = pixel(r.x, r.w), d = pixel(r.z, r.y);
            if (a.x == c.x && b.x == d.x && a.y == d.y && b.y == c.y)
                own = sureInside(glm::min(a, b), glm::max(a, b), item->state.clip);
        }
        if (drop && affine) {
            const PixelSpan reach = may;
            const auto overlaps = [&](const PixelSpan& c) {
                return c.x0 <= reach.x1 && c.x1 >= reach.x0 && c.y0 <= reach.y1 && c.y1 >= reach.y0;
            };
            std::vector<PixelSpan> over;
            std::ranges::copy_if(cover, std::back_inserter(over), overlaps);
            // The largest first: what a small cover inside a large one would cut is then gone already, and the
            // pieces left for the rest are fewer.
            std::ranges::sort(over, std::greater<>(), [](const PixelSpan& s) {
                return std::tuple(static_cast<long long>(s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1), s.y0, s.x0);
            });
            if (!over.empty()) LeaveOutUnder(*item, over);
        }
        covered += Area(*item, *m_Target);
        if (own) keep(*own);
    }
    RenderStats::coveredPixels += covered;
    RenderStats::hiddenDraws += hidden;
}

double Drawer::Area(const Item& item, const RenderTarget& target) const {
    // Only what lies on the target and inside the draw's clip is drawn: a zoomed picture reaches far past the screen.
    glm::vec2 lo(0.0f), hi(static_cast<float>(target.Width()), static_cast<float>(target.Height()));
    if (const std::optional<IntRect>& clip = item.state.clip) {
        lo = glm::max(lo, glm::vec2(static_cast<float>(clip->x), static_cast<float>(clip->y)));
        hi = glm::min(hi,
                      glm::vec2(static_cast<float>(clip->x + clip->width), static_cast<float>(clip->y + clip->height)));
    }
    if (lo.x >= hi.x || lo.y >= hi.y) return 0;
    const std::uint32_t* index = m_Indices.data() + item.firstIndex;
    double area = 0;
    std::vector<glm::vec2> polygon, next;
    for (std::uint32_t t = 0; t + 2 < item.indexCount; t += 3) {
        polygon = {m_Pixels[index[t]], m_Pixels[index[t + 1]], m_Pixels[index[t + 2]]};
        const glm::vec2 low = glm::min(polygon[0], glm::min(polygon[1], polygon[2]));
        const glm::vec2 high = glm::max(polygon[0], glm::max(polygon[1], polygon[2]));
        if (low.x < lo.x || low.y < lo.y || high.x > hi.x || high.y > hi.y) {
            // Cut by each edge of the bounds in turn: the distance inside edge k of a point.
            const auto inside = [&](glm::vec2 p, int k) {
                return k == 0 ? p.x - lo.x : k == 1 ? hi.x - p.x : k == 2 ? p.y - lo.y : hi.y - p.y;
            };
            for (int k = 0; k < 4 && !polygon.empty(); ++k) {
                next.clear();
                for (std::size_t i = 0; i < polygon.size(); ++i) {
                    const glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                    const float da = inside(a, k), db = inside(b, k);
                    if (da >= 0) next.push_back(a);
                    if ((da >= 0) != (db >= 0)) next.push_back(a + (b - a) * (da / (da - db)));
                }
                polygon.swap(next);
            }
        }
        // The shoelace formula over what is left.
        double twice = 0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        area += std::abs(twice) * 0.5;
    }
    return area;
}

std::optional<std::array<std::uint32_t, 4>> Drawer::QuadCorners(std::uint32_t first) const {
    const std::uint32_t* index = m_Indices.data() + first;
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (int k = 0; k < 6; ++k) {
        lo = glm::min(lo, m_Pixels[index[k]]);
        hi = glm::max(hi, m_Pixels[index[k]]);
    }
    if (!(lo.x < hi.x && lo.y < hi.y)) return std::nullopt;
    // Two triangles over the four corners of an axis-aligned rectangle, split along one diagonal: each lacks one
    // corner, and the corners they lack are opposite.
    std::array<std::uint32_t, 4> corners{};
    int lacking[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 p = m_Pixels[index[t * 3 + k]];
            if ((p.x != lo.x && p.x != hi.x) || (p.y != lo.y && p.y != hi.y)) return std::nullopt;
            const int corner = (p.x == hi.x ? 1 : 0) + (p.y == hi.y ? 2 : 0);
            seen |= 1 << corner;
            corners[static_cast<std::size_t>(corner)] = index[t * 3 + k];
        }
        if (std::popcount(static_cast<unsigned>(seen)) != 3) return std::nullopt;
        lacking[t] = std::countr_zero(static_cast<unsigned>(~seen & 15));
    }
    if ((lacking[0] ^ lacking[1]) != 3) return std::nullopt;
    return corners;
}

void Drawer::LeaveOutUnder(Item& item, std::span<const PixelSpan> covers) {
    std::vector<Box> boxes;
    for (const PixelSpan& c : covers)
        boxes.push_back({static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1 + 1),
                         static_cast<float>(c.y1 + 1)});
    const bool straight = PassesValuesOn(item.state.material);
    std::vector<std::uint32_t> kept;
    std::vector<Box> pieces;
    bool changed = false;
    const std::uint32_t count = item.indexCount;
    for (std::uint32_t t = 0; t + 2 < count;) {
        const std::uint32_t at = item.firstIndex + t;
        const auto corners = t + 5 < count ? QuadCorners(at) : std::nullopt;
        if (!corners) {
            // A triangle wholly under a cover is left out; one partly under it is drawn whole.
            const Box box = TriangleBox(m_Pixels, m_Indices.data() + at);
            if (std::ranges::any_of(boxes, [&](const Box& b) { return Inside(box, b); })) {
                changed = true;
            } else {
                kept.insert(kept.end(), m_Indices.begin() + at, m_Indices.begin() + at + 3);
            }
            t += 3;
            continue;
        }
        t += 6;
        const Quad quad{{m_Vertices[(*corners)[0]], m_Vertices[(*corners)[1]], m_Vertices[(*corners)[2]],
                         m_Vertices[(*corners)[3]]},
                        m_Pixels[(*corners)[0]],
                        m_Pixels[(*corners)[3]]};
        if (!CutAround(quad, boxes, straight && Cuttable(quad.v), pieces)) {
            kept.insert(kept.end(), m_Indices.begin() + at, m_Indices.begin() + at + 6);
            continue;
        }
        // Left out whole, or in the pieces around the covers (one that cannot be cut is only ever left out whole).
        changed = true;
        for (const Box& p : pieces)
            AddPiece(quad, p, m_Vertices, m_Pixels, kept);
    }
    if (!changed) return;
    item.firstIndex = static_cast<std::uint32_t>(m_Indices.size());
    item.indexCount = static_cast<std::uint32_t>(kept.size());
    m_Indices.insert(m_Indices.end(), kept.begin(), kept.end());
}

namespace {

void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

template <class T>
std::size_t HashBytes(const T* data, std::size_t count) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), count * sizeof(T)));
}

// A draw's state, with the changes of the materials and textures it reads: they may change while they stay the
// same objects.
void MixState(std::size_t& seed, const DrawState& state) {
    Mix(seed, reinterpret_cast<std::uintptr_t>(state.material));
    if (state.material) Mix(seed, state.material->ChangeDigest());
    Mix(seed, reinterpret_cast<std::uintptr_t>(state.texture.Raw()));
    if (const Texture* texture = state.texture.Get()) Mix(seed, static_cast<std::size_t>(texture->Changes()));
    Mix(seed, reinterpret_cast<std::uintptr_t>(state.plain));
    if (state.plain) Mix(seed, state.plain->ChangeDigest());
    Mix(seed, static_cast<std::size_t>(state.pass) * 4 + (state.opaque ? 2 : 0) + (state.clip ? 1 : 0));
    if (state.clip) Mix(seed, HashBytes(&*state.clip, 1));
    if (state.covers) Mix(seed, HashBytes(&*state.covers, 1));
    Mix(seed, std::hash<float>()(state.alpha));
    Mix(seed, static_cast<std::size_t>(static_cast<unsigned>(state.sort.layer)) << 32 ^
                  static_cast<unsigned>(state.sort.order));
}

} // namespace

std::size_t Drawer::SharedDigest() const {
    std::size_t seed = 0;
    for (int i = 0; i < 16; ++i)
        Mix(seed, std::hash<float>()(m_ViewProjection[i / 4][i % 4]));
    Renderer& renderer = Renderer::Instance();
    Mix(seed, Material::GlobalsChangeDigest());
    for (const Material* fallback : {renderer.DefaultMaterial(), renderer.OpaqueMaterial()})
        if (fallback) Mix(seed, fallback->ChangeDigest());
    return seed;
}

std::size_t Drawer::Digest() const {
    std::size_t seed = HashBytes(m_Vertices.data(), m_Vertices.size());
    Mix(seed, HashBytes(m_Indices.data(), m_Indices.size()));
    Mix(seed, SharedDigest());
    for (const Item& item : m_Items) {
        MixState(seed, item.state);
        Mix(seed, item.firstIndex ^ (static_cast<std::size_t>(item.indexCount) << 32));
    }
    return seed;
}

std::vector<Drawer::Part> Drawer::Parts() const {
    std::vector<Part> parts;
    parts.reserve(m_Items.size());
    if (!m_Target) return parts;
    const IntRect all{0, 0, m_Target->Width(), m_Target->Height()};
    const glm::vec2 size(static_cast<float>(all.width), static_cast<float>(all.height));
    for (const Item& item : m_Items) {
        Part& part = parts.emplace_back();
        MixState(part.digest, item.state);
        glm::vec2 lo(INFINITY), hi(-INFINITY);
        bool finite = true;
        const std::uint32_t* index = m_Indices.data() + item.firstIndex;
        for (std::uint32_t i = 0; i < item.indexCount; ++i) {
            const Vertex& vertex = m_Vertices[index[i]];
            Mix(part.digest, HashBytes(&vertex, 1));
            const glm::vec4 clip = m_ViewProjection * glm::vec4(vertex.position, 1.0f);
            const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
            finite = finite && clip.w > 0 && std::isfinite(at.x) && std::isfinite(at.y);
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
        if (item.indexCount == 0) continue;
        if (!finite) {
            part.pixels = all;
            continue;
        }
        constexpr float kFar = 1e6f;
        lo = glm::clamp(lo, -kFar, kFar);
        hi = glm::clamp(hi, -kFar, kFar);
        const int x0 = static_cast<int>(std::floor(lo.x)) - 1, y0 = static_cast<int>(std::floor(lo.y)) - 1;
        const int x1 = static_cast<int>(std::ceil(hi.x)) + 1, y1 = static_cast<int>(std::ceil(hi.y)) + 1;
        part.pixels = IntRect{x0, y0, x1 - x0, y1 - y0}.Intersect(all);
    }
    return parts;
}

glm::vec4 Drawer::Bounds() const {
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    if (!m_Target) return {lo, hi};
    const glm::vec2 size(static_cast<float>(m_Target->Width()), static_cast<float>(m_Target->Height()));
    for (const Vertex& vertex : m_Vertices) {
        const glm::vec4 clip = m_ViewProjection * glm::vec4(vertex.position, 1.0f);
        if (!(clip.w > 0)) return {-INFINITY, -INFINITY, INFINITY, INFINITY};
        const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    return {lo, hi};
}

IntRect Drawer::Reach() const {
    if (!m_Target || m_Vertices.empty()) return {};
    const glm::vec2 size(static_cast<float>(m_Target->Width()), static_cast<float>(m_Target->Height()));
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const Vertex& vertex : m_Vertices) {
        const glm::vec4 clip = m_ViewProjection * glm::vec4(vertex.position, 1.0f);
        if (!(clip.w > 0)) return {0, 0, m_Target->Width(), m_Target->Height()};
        const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    const IntRect all{0, 0, m_Target->Width(), m_Target->Height()};
    constexpr float kFar = 1e6f;
    lo = glm::clamp(lo, -kFar, kFar);
    hi = glm::clamp(hi, -kFar, kFar);
    const int x0 = static_cast<int>(std::floor(lo.x)) - 1, y0 = static_cast<int>(std::floor(lo.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(hi.x)) + 1, y1 = static_cast<int>(std::ceil(hi.y)) + 1;
    return IntRect{x0, y0, x1 - x0, y1 - y0}.Intersect(all);
}

bool Drawer::AllDrawOver() const {
    const Material* fallback = Renderer::Instance().DefaultMaterial();
    return std::ranges::all_of(m_Items, [fallback](const Item& item) {
        const Material* material = item.state.material ? item.state.material : fallback;
        if (!material) return false;
        const BlendMode blend = material->Blend();
        return blend == BlendMode::Alpha || blend == BlendMode::Premultiplied || blend == BlendMode::Opaque;
    });
}

void Drawer::Discard() {
    ENGINE_ASSERT_MAIN_THREAD();
    m_Target = nullptr;
    m_Vertices.clear();
    m_Indices.clear();
    m_Items.clear();
}

void Drawer::Run::Add(const Item& item, bool keepPlain) {
    items.push_back(&item);
    if (!keepPlain || plain != item.state.plain) plain = nullptr;
    opaque = opaque && item.state.opaque;
    reach = reach.Union(item.reach);
}

std::vector<Drawer::Run> Drawer::Split(std::vector<Run> runs, const RenderTarget& target) const {
    // A plain item smaller than this is drawn with the run's own material: the call it would need costs more.
    const double least = static_cast<double>(target.Width()) * target.Height() / kLeastPlainShare;
    std::vector<Run> split;
    split.reserve(runs.size());
    std::vector<Box> boxes;
    for (Run& run : runs) {
        const auto plainEnough = [&](const Item* item) { return item->state.plain && Area(*item, target) >= least; };
        if (run.plain || run.items.size() < 2 || !std::ranges::any_of(run.items, plainEnough)) {
            split.push_back(std::move(run));
            continue;
        }
        // Each item joins the last batch of its kind (plain or not) that comes no earlier than the last batch
        // holding a triangle that may share a pixel with one of its own; else it starts a batch after them all. So
        // every two draws that may touch one pixel keep their order, and draws apart from each other are regrouped.
        struct Batch {
            bool plain;
            Run run;
            std::vector<Box> boxes;
        };
        std::vector<Batch> batches;
        for (const Item* item : run.items) {
            const bool plain = plainEnough(item);
            boxes.clear();
            for (std::uint32_t t = 0; t + 2 < item->indexCount; t += 3) {
                const Box box = TriangleBox(m_Pixels, m_Indices.data() + item->firstIndex + t);
                boxes.push_back(box.x0 <= box.x1 && box.y0 <= box.y1 ? box
                                                                     : Box{-INFINITY, -INFINITY, INFINITY, INFINITY});
            }
            std::ptrdiff_t last = -1;
            for (auto b = static_cast<std::ptrdiff_t>(batches.size()) - 1; b >= 0 && last < 0; --b)
                for (const Box& theirs : batches[static_cast<std::size_t>(b)].boxes)
                    if (std::ranges::any_of(boxes, [&](const Box& mine) { return MayShareAPixel(mine, theirs); })) {
                        last = b;
                        break;
                    }
            std::ptrdiff_t into = -1;
            for (auto b = static_cast<std::ptrdiff_t>(batches.size()) - 1; b >= std::max<std::ptrdiff_t>(last, 0); --b)
                if (batches[static_cast<std::size_t>(b)].plain == plain) {
                    into = b;
                    break;
                }
            if (into < 0) {
                batches.push_back(
                    {plain,
                     Run{&item->state, {item}, plain ? item->state.plain : nullptr, item->state.opaque, item->reach},
                     {}});
            } else {
                batches[static_cast<std::size_t>(into)].run.Add(*item, plain);
            }
            std::vector<Box>& held = batches[static_cast<std::size_t>(into < 0 ? batches.size() - 1 : into)].boxes;
            held.insert(held.end(), boxes.begin(), boxes.end());
        }
        for (Batch& batch : batches)
            split.push_back(std::move(batch.run));
    }
    return split;
}

const Material* Drawer::MaterialOf(const Run& run, bool everything) {
    Renderer& renderer = Renderer::Instance();
    // A run of plain draws that all come out opaque needs no blending either.
    const Material* material =
        run.plain && run.opaque && run.plain == renderer.DefaultMaterial() && renderer.OpaqueMaterial()
            ? renderer.OpaqueMaterial()
        : run.plain           ? run.plain
        : run.state->material ? run.state->material
                              : renderer.DefaultMaterial();
    if (everything) return material;
    // Layers kept in a texture whose every pixel here is opaque (a draw cache's covered middle) need no blending:
    // laid over what is under them with alpha 1, they give their own pixels.
    if (run.opaque && material == renderer.PremultipliedMaterial() && renderer.OpaqueMaterial() &&
        std::ranges::all_of(run.items, [](const Item* item) { return item->state.alpha >= 1.0f; }))
        material = renderer.OpaqueMaterial();
    // With the white texture the colour alone gives the same pixels, for the cost of no sample.
    if (!run.state->texture || run.state->texture.Get() == &renderer.WhiteTexture())
        if (const Material* colour = renderer.ColourOf(material)) material = colour;
    return material;
}

int Drawer::End() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!m_Target) return 0;
    const RenderTarget& target = *m_Target;
    if (m_Items.empty()) {
        m_Target = nullptr;
        return 0;
    }
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.state.sort, a.sequence) < std::tie(b.state.sort, b.sequence);
    });
    const bool s_Everything = !s_LeaveOutHidden;
    DropHidden(s_LeaveOutHidden);
    m_Target = nullptr;

    // Runs of items that follow each other with matching state, in drawing order; a run whose plain items cover
    // enough pixels is split so that they are drawn with their plain material (Split).
    std::vector<Run> runs;
    for (const Item& item : m_Items) {
        if (item.indexCount == 0) continue;
        if (!runs.empty() && SameBatch(*runs.back().state, item.state)) {
            runs.back().Add(item, true);
        } else {
            runs.push_back(
                {&item.state, {&item}, s_Everything ? nullptr : item.state.plain, item.state.opaque, item.reach});
        }
    }
    if (!s_Everything) runs = Split(std::move(runs), target);
    // The indices in drawing order, so that each run is one contiguous range.
    m_SortedIndices.clear();
    for (Run& run : runs) {
        run.first = static_cast<std::uint32_t>(m_SortedIndices.size());
        for (const Item* item : run.items)
            m_SortedIndices.insert(m_SortedIndices.end(), m_Indices.begin() + item->firstIndex,
                                   m_Indices.begin() + item->firstIndex + item->indexCount);
        run.count = static_cast<std::uint32_t>(m_SortedIndices.size()) - run.first;
    }
    if (runs.empty()) return 0;

    Renderer& renderer = Renderer::Instance();
    target.Bind();
    glBindVertexArray(renderer.VertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, renderer.VertexBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(Vertex)), m_Vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer.IndexBuffer());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_SortedIndices.size() * sizeof(std::uint32_t)),
                 m_SortedIndices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    int calls = 0;
    for (const Run& run : runs) {
        const Material* material = MaterialOf(run, s_Everything);
        if (!material || !material->Bind(run.state->pass, run.state->texture, m_ViewProjection)) continue;
        const auto draw = [&](const std::optional<IntRect>& clip) {
            ApplyClip(clip);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.first) * sizeof(std::uint32_t)));
            ++calls;
        };
        const std::vector<IntRect>& areas = target.DrawAreas();
        if (areas.empty()) {
            draw(run.state->clip);
            continue;
        }
        // A target that takes draws in only some parts of it (the screen redrawing what changed) draws each run in
        // each part it reaches, clipped to it; the parts never overlap, so no pixel is drawn twice.
        for (const IntRect& area : areas) {
            IntRect clip = run.reach.Intersect(area);
            if (run.state->clip) clip = clip.Intersect(*run.state->clip);
            if (!clip.Empty()) draw(clip);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    RenderStats::drawCalls += calls;
    gl::CheckErrors("Drawer::End");
    m_Items.clear();
    return calls;
}

void Drawer::Immediate(const RenderTarget& target, const glm::mat4& viewProjection, const DrawState& state,
                       std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    Drawer drawer;
    drawer.Begin(target, viewProjection);
    drawer.AddTriangles(state, vertices, indices);
    drawer.End();
}

} // namespace engine
