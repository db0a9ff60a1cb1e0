#include "engine/render/Drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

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

int Drawer::End() {
    if (!m_Target) return 0;
    const RenderTarget& target = *m_Target;
    m_Target = nullptr;
    if (m_Items.empty()) return 0;
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.state.sort, a.sequence) < std::tie(b.state.sort, b.sequence);
    });

    // The indices in drawing order, so that each run of matching state is one contiguous range.
    m_SortedIndices.clear();
    struct Run {
        const DrawState* state;
        std::uint32_t first, count;
    };
    std::vector<Run> runs;
    for (const Item& item : m_Items) {
        const auto first = static_cast<std::uint32_t>(m_SortedIndices.size());
        m_SortedIndices.insert(m_SortedIndices.end(), m_Indices.begin() + item.firstIndex,
                               m_Indices.begin() + item.firstIndex + item.indexCount);
        if (!runs.empty() && SameBatch(*runs.back().state, item.state))
            runs.back().count += item.indexCount;
        else
            runs.push_back({&item.state, first, item.indexCount});
    }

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
        const Material* material = run.state->material ? run.state->material : renderer.DefaultMaterial();
        if (!material || !material->Bind(run.state->pass, run.state->texture, m_ViewProjection)) continue;
        // A target that takes draws in only a part of it (the screen redrawing what changed) clips every run to it.
        std::optional<IntRect> clip = run.state->clip;
        if (const auto& area = target.DrawArea()) clip = clip ? clip->Intersect(*area) : *area;
        ApplyClip(clip);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.first) * sizeof(std::uint32_t)));
        ++calls;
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
