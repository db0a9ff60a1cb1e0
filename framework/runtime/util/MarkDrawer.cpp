/*
 * Turns queued rings and rectangle frames into coloured triangles and draws them into a camera's
 * target. Queueing a mark works out two matching loops of points, inner and outer, once; each draw
 * then joins the loops into quads, moves them by the shared matrix and sends them in one call. A
 * mark therefore keeps the world size it had when queued, while a change to the matrix shows at
 * the next draw.
 */
#include "framework/runtime/util/MarkDrawer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Drawer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"

namespace pv {

void MarkCircleInfo::CalcVertices(bool calcWidthInWorld) {
    vertices_inner.clear();
    vertices_outter.clear();
    if (calcWidthInWorld || m_WidthInWorld < 0) {
        // Pixels to world units at the camera's scale: the view is 2 x orthographicSize high.
        const engine::Camera* camera = _camera.Get();
        // A 2-pixel ring at orthographicSize 5 on a camera 1000 pixels high gets 2 * 5 * 2 / 1000
        // = 0.02 units. With no camera or no height the width is 0 and both loops coincide.
        m_WidthInWorld = camera && camera->pixelHeight() > 0
                             ? widthInScreen * camera->orthographicSize * 2 / static_cast<float>(camera->pixelHeight())
                             : 0.0f;
    }
    // One vertex a segment: the band closes from the last back to the first.
    const int segments = std::max(angleSegmentCount, 3);
    for (int i = 0; i < segments; ++i) {
        const float r = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(segments));
        const glm::vec3 direction{std::cos(r), std::sin(r), 0};
        // The band straddles the radius, half its width on either side; its depth is -1 whatever
        // pos.z holds.
        vertices_inner.push_back(glm::vec3(pos.x, pos.y, -1) + (radius - m_WidthInWorld / 2) * direction);
        vertices_outter.push_back(glm::vec3(pos.x, pos.y, -1) + (radius + m_WidthInWorld / 2) * direction);
    }
}

void MarkRectInfo::CalcVertices(bool) {
    vertices_inner.clear();
    vertices_outter.clear();
    auto corners = [](std::vector<glm::vec3>& out, glm::vec3 lo, glm::vec3 hi) {
        out.push_back({lo.x, lo.y, lo.z});
        out.push_back({lo.x, hi.y, 0});
        out.push_back({hi.x, hi.y, hi.z});
        out.push_back({hi.x, lo.y, 0});
    };
    // Both loops list their corners in the same order, since BuildTriangles joins points of equal
    // index.
    corners(vertices_inner, pos_inner_min, pos_inner_max);
    corners(vertices_outter, pos_outter_min, pos_outter_max);
}

void MarkDrawing::SetColor(const glm::vec4& value) {
    const glm::vec4 d = value - color;
    // Squared distance over all four channels: a change shorter than about 0.00001 is dropped and
    // the old colour stays.
    if (glm::dot(d, d) < 1e-10f) return;
    color = value;
    for (MarkCircleInfo& circle : m_CircleList)
        circle.color = value;
}

void MarkDrawing::DrawCircle(engine::Camera* camera, glm::vec3 pos, float radius, float baseRadius,
                             glm::vec4 circleColor, float widthInScreen, int angleSegmentCount) {
    MarkCircleInfo circle;
    circle._camera = engine::Handle<engine::Camera>(camera);
    circle.pos = pos;
    circle.radius = radius;
    circle.baseRadius = baseRadius;
    circle.color = circleColor;
    circle.widthInScreen = widthInScreen;
    // Zero or less falls back to 36; 1 and 2 pass here and become 3 in CalcVertices.
    circle.angleSegmentCount = angleSegmentCount > 0 ? angleSegmentCount : 36;
    circle.CalcVertices(true);
    m_CircleList.push_back(std::move(circle));
}

void MarkDrawing::DrawRect(engine::Camera* camera, glm::vec3 worldPosMin, glm::vec3 worldPosMax, float worldWidth) {
    MarkRectInfo rect(camera);
    rect.pos_inner_min = worldPosMin;
    rect.pos_inner_max = worldPosMax;
    // The given rectangle is the hole and the frame grows outwards: (0, 0) to (4, 2) with width
    // 0.5 gets an outer edge from (-0.5, -0.5) to (4.5, 2.5).
    rect.pos_outter_min = worldPosMin - glm::vec3(worldWidth, worldWidth, 0);
    rect.pos_outter_max = worldPosMax + glm::vec3(worldWidth, worldWidth, 0);
    rect.color = color;
    rect.CalcVertices(true);
    m_RectList.push_back(std::move(rect));
}

void MarkDrawing::ClearAll() {
    m_CircleList.clear();
    m_RectList.clear();
}

void MarkDrawing::BuildTriangles(std::vector<engine::Vertex>& vertices, std::vector<std::uint32_t>& indices) const {
    auto band = [&](const std::vector<glm::vec3>& inner, const std::vector<glm::vec3>& outer, const glm::vec4& c) {
        const glm::u8vec4 tint = engine::ToVertexColor(c);
        const std::size_t n = inner.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            // Indices count from what the vector already holds, so all marks can share one buffer.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (const glm::vec3& p : {inner[i], outer[i], outer[j], inner[j]}) {
                const glm::vec4 moved = m_MultiMatrix * glm::vec4(p, 1);
                vertices.push_back({.position = glm::vec3(moved), .color = tint, .uv = {0, 0}, .extra = {}});
            }
            // Two triangles a quad, split from inner i to outer j; a 36-segment ring yields 144
            // vertices and 216 indices.
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + k);
        }
    };
    for (const MarkCircleInfo& circle : m_CircleList)
        if (circle.vertices_inner.size() >= 3) band(circle.vertices_inner, circle.vertices_outter, circle.color);
    for (const MarkRectInfo& rect : m_RectList)
        if (rect.vertices_inner.size() == 4) band(rect.vertices_inner, rect.vertices_outter, rect.color);
}

void MarkDrawing::Render(engine::Camera& camera, const engine::Material* material) const {
    if (!draw || (m_CircleList.empty() && m_RectList.empty())) return;
    // A texture that is not a RenderTarget gives null here, and nothing is drawn.
    const auto* target = camera.targetTexture ? dynamic_cast<const engine::RenderTarget*>(camera.targetTexture.Get())
                                              : engine::Screen::Target();
    if (!target) return;
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    BuildTriangles(vertices, indices);
    engine::Drawer::Immediate(*target, camera.projectionMatrix() * camera.worldToCameraMatrix(), {.material = material},
                              vertices, indices);
}

} // namespace pv
