#include "engine/render/Drawer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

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

// A draw's bounds in target pixels, whether every corner of it is on the target's side of the eye, and the area its
// triangles cover, overlaps counted twice.
struct Extent {
    glm::vec2 lo{INFINITY}, hi{-INFINITY};
    bool finite = true;
    double area = 0;
};

Extent Measure(const std::vector<glm::vec2>& pixels, const std::uint32_t* index, std::uint32_t count) {
    Extent extent;
    for (std::uint32_t i = 0; i < count; ++i) {
        const glm::vec2 p = pixels[index[i]];
        extent.finite = extent.finite && std::isfinite(p.x) && std::isfinite(p.y);
        extent.lo = glm::min(extent.lo, p);
        extent.hi = glm::max(extent.hi, p);
    }
    for (std::uint32_t t = 0; t + 2 < count; t += 3) {
        const glm::vec2 a = pixels[index[t]], b = pixels[index[t + 1]], c = pixels[index[t + 2]];
        extent.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return extent;
}

// Whether six indices are two triangles over the four corners of the axis-aligned rectangle from `lo` to `hi`, split
// along one diagonal: each lacks one corner, and the corners they lack are opposite.
bool IsRectangle(const std::vector<glm::vec2>& pixels, const std::uint32_t* index, glm::vec2 lo, glm::vec2 hi) {
    int lacking[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 p = pixels[index[t * 3 + k]];
            if ((p.x != lo.x && p.x != hi.x) || (p.y != lo.y && p.y != hi.y)) return false;
            corners |= 1 << ((p.x == hi.x ? 1 : 0) + (p.y == hi.y ? 2 : 0));
        }
        if (std::popcount(static_cast<unsigned>(corners)) != 3) return false;
        lacking[t] = std::countr_zero(static_cast<unsigned>(~corners & 15));
    }
    return (lacking[0] ^ lacking[1]) == 3;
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
    if (m_Target) Log::Error("Drawer::Begin while a pass is open; the earlier draws are dropped");
    m_Target = &target;
    m_ViewProjection = viewProjection;
    m_Vertices.clear();
    m_Indices.clear();
    m_Items.clear();
}

void Drawer::AddQuad(const DrawState& state, std::span<const Vertex, 4> corners) {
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
    // Rows and columns of pixels (first, last) by the centres they hold: a draw may touch every pixel whose centre
    // lies within its bounds, edges included; an opaque rectangle surely covers those strictly inside it.
    struct Span {
        int x0, y0, x1, y1;
    };
    const auto limit = [&](Span span, const std::optional<IntRect>& clip) {
        span = {std::max(span.x0, 0), std::max(span.y0, 0), std::min(span.x1, m_Target->Width() - 1),
                std::min(span.y1, m_Target->Height() - 1)};
        if (clip)
            span = {std::max(span.x0, clip->x), std::max(span.y0, clip->y),
                    std::min(span.x1, clip->x + clip->width - 1), std::min(span.y1, clip->y + clip->height - 1)};
        return span;
    };
    std::vector<Span> cover;
    const auto pixel = [&](float x, float y) {
        const glm::vec4 clip = m_ViewProjection * glm::vec4(x, y, 0.0f, 1.0f);
        return clip.w > 0 ? (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size : glm::vec2(NAN);
    };
    // The pixels strictly inside a rectangle from `lo` to `hi` (target pixels) join the covers.
    const auto addCover = [&](glm::vec2 lo, glm::vec2 hi, const std::optional<IntRect>& clip) {
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y) ||
            (hi.x - lo.x) * (hi.y - lo.y) < kLeastCover)
            return;
        const glm::vec2 sureLo = lo + kSnap - 0.5f, sureHi = hi - kSnap - 0.5f;
        const Span sure = limit({static_cast<int>(std::floor(sureLo.x)) + 1, static_cast<int>(std::floor(sureLo.y)) + 1,
                                 static_cast<int>(std::ceil(sureHi.x)) - 1, static_cast<int>(std::ceil(sureHi.y)) - 1},
                                clip);
        if (sure.x0 > sure.x1 || sure.y0 > sure.y1) return;
        // With every place taken, a larger cover takes the place of the smallest.
        const auto extent = [](const Span& s) { return (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1); };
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
        const auto [lo, hi, finite, area] = Measure(m_Pixels, index, item->indexCount);
        if (!finite) {
            covered += area;
            item->reach = {0, 0, m_Target->Width(), m_Target->Height()};
            continue;
        }
        const glm::vec2 mayLo = lo - kSnap - 0.5f, mayHi = hi + kSnap - 0.5f;
        const Span may = limit({static_cast<int>(std::ceil(mayLo.x)), static_cast<int>(std::ceil(mayLo.y)),
                                static_cast<int>(std::floor(mayHi.x)), static_cast<int>(std::floor(mayHi.y))},
                               item->state.clip);
        item->reach = {may.x0, may.y0, may.x1 - may.x0 + 1, may.y1 - may.y0 + 1};
        if (drop && std::ranges::any_of(cover, [&](const Span& c) {
                return may.x0 >= c.x0 && may.y0 >= c.y0 && may.x1 <= c.x1 && may.y1 <= c.y1;
            })) {
            item->indexCount = 0;
            ++hidden;
            continue;
        }
        covered += area;
        if (const std::optional<glm::vec4>& covers = item->state.covers; covers && item->state.alpha >= 1.0f) {
            // The corners of the covered rectangle, kept only while they stay an axis-aligned rectangle on the target.
            const glm::vec4 r = *covers;
            const glm::vec2 a = pixel(r.x, r.y), b = pixel(r.z, r.w), c = pixel(r.x, r.w), d = pixel(r.z, r.y);
            if (a.x == c.x && b.x == d.x && a.y == d.y && b.y == c.y)
                addCover(glm::min(a, b), glm::max(a, b), item->state.clip);
            continue;
        }
        if (!item->state.opaque || item->state.alpha < 1.0f || item->indexCount != 6 ||
            (hi.x - lo.x) * (hi.y - lo.y) < kLeastCover)
            continue;
        if (IsRectangle(m_Pixels, index, lo, hi)) addCover(lo, hi, item->state.clip);
    }
    RenderStats::coveredPixels += covered;
    RenderStats::hiddenDraws += hidden;
}

std::size_t Drawer::Digest() const {
    const auto bytes = [](const auto& range) {
        return std::string_view(reinterpret_cast<const char*>(range.data()), range.size() * sizeof(*range.data()));
    };
    std::size_t seed = std::hash<std::string_view>()(bytes(m_Vertices));
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string_view>()(bytes(m_Indices)));
    for (int i = 0; i < 16; ++i)
        mix(std::hash<float>()(m_ViewProjection[i / 4][i % 4]));
    for (const Item& item : m_Items) {
        const DrawState& state = item.state;
        mix(reinterpret_cast<std::uintptr_t>(state.material));
        mix(reinterpret_cast<std::uintptr_t>(state.texture.Raw()));
        mix(reinterpret_cast<std::uintptr_t>(state.plain));
        mix(static_cast<std::size_t>(state.pass) * 4 + (state.opaque ? 2 : 0) + (state.clip ? 1 : 0));
        if (state.clip)
            mix(std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(&*state.clip), sizeof(IntRect))));
        mix(std::hash<float>()(state.alpha));
        mix(static_cast<std::size_t>(static_cast<unsigned>(state.sort.layer)) << 32 ^
            static_cast<unsigned>(state.sort.order));
        mix(item.firstIndex ^ (static_cast<std::size_t>(item.indexCount) << 32));
    }
    return seed;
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
    m_Target = nullptr;
    m_Vertices.clear();
    m_Indices.clear();
    m_Items.clear();
}

int Drawer::End() {
    if (!m_Target) return 0;
    const RenderTarget& target = *m_Target;
    if (m_Items.empty()) {
        m_Target = nullptr;
        return 0;
    }
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.state.sort, a.sequence) < std::tie(b.state.sort, b.sequence);
    });
    static const bool s_Everything = std::getenv("PRISMVALE_DRAW_EVERYTHING") != nullptr;
    DropHidden(!s_Everything);
    m_Target = nullptr;

    // The indices in drawing order, so that each run of matching state is one contiguous range.
    m_SortedIndices.clear();
    struct Run {
        const DrawState* state;
        std::uint32_t first, count;
        const Material* plain;
        bool opaque;
        IntRect reach;
    };
    std::vector<Run> runs;
    for (const Item& item : m_Items) {
        if (item.indexCount == 0) continue;
        const auto first = static_cast<std::uint32_t>(m_SortedIndices.size());
        m_SortedIndices.insert(m_SortedIndices.end(), m_Indices.begin() + item.firstIndex,
                               m_Indices.begin() + item.firstIndex + item.indexCount);
        if (!runs.empty() && SameBatch(*runs.back().state, item.state)) {
            runs.back().count += item.indexCount;
            if (runs.back().plain != item.state.plain) runs.back().plain = nullptr;
            runs.back().opaque = runs.back().opaque && item.state.opaque;
            runs.back().reach = runs.back().reach.Union(item.reach);
        } else {
            runs.push_back({&item.state, first, item.indexCount, s_Everything ? nullptr : item.state.plain,
                            item.state.opaque, item.reach});
        }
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
        // A run of plain draws that all come out opaque needs no blending either.
        const Material* material =
            run.plain && run.opaque && run.plain == renderer.DefaultMaterial() && renderer.OpaqueMaterial()
                ? renderer.OpaqueMaterial()
            : run.plain           ? run.plain
            : run.state->material ? run.state->material
                                  : renderer.DefaultMaterial();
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
