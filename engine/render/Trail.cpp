/*
 * Keeps a short history of timed positions and turns it into a ribbon of triangles. AddPoint grows
 * the history at the back, Update trims it at the front, and Build reads it without changing it.
 * Callers must pass all three times from one clock.
 */
#include "engine/render/Trail.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/Vertex.h"

namespace engine {

void Trail::AddPoint(glm::vec2 position, float time) {
    // The newest point follows the position until it is far enough from the one before it to stay.
    if (m_Points.size() > 1 && glm::distance(position, m_Points[m_Points.size() - 2].position) < minVertexDistance) {
        m_Points.back() = {position, time};
        return;
    }
    m_Points.push_back({position, time});
}

void Trail::Update(float now) {
    // Stopping at the first young point is enough while times are added in ascending order.
    while (!m_Points.empty() && now - m_Points.front().time > lifetime)
        m_Points.pop_front();
}

void Trail::Build(Mesh& mesh, float now) const {
    if (m_Points.size() < 2) return;
    const int count = static_cast<int>(m_Points.size());
    // The mesh may already hold vertices, so the indices start after them.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i < count; ++i) {
        const Point& point = m_Points[static_cast<std::size_t>(i)];
        // Age 0 at the newest point, 1 at the end of its life.
        const float age = lifetime > 0 ? std::clamp((now - point.time) / lifetime, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 previous = m_Points[static_cast<std::size_t>(std::max(i - 1, 0))].position;
        const glm::vec2 next = m_Points[static_cast<std::size_t>(std::min(i + 1, count - 1))].position;
        // The direction spans both neighbours, which smooths corners; an end point stands in for
        // its missing neighbour. Coinciding neighbours give no direction, so +x is used.
        glm::vec2 direction = next - previous;
        const float length = glm::length(direction);
        direction = length > 0 ? direction / length : glm::vec2(1, 0);
        // Half the width goes to each side: widths 10 to 0 at age 0.5 give 5, so 2.5 each way.
        const glm::vec2 side =
            glm::vec2(-direction.y, direction.x) * (startWidth + (endWidth - startWidth) * age) * 0.5f;
        const glm::u8vec4 color = ToVertexColor(startColor + (endColor - startColor) * age);
        mesh.vertices.push_back({{point.position - side, 0}, color, {age, 0}});
        mesh.vertices.push_back({{point.position + side, 0}, color, {age, 1}});
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Each point owns two vertices, so with base 8 the first quad is 8, 9, 11 and 8, 11, 10.
        const std::uint32_t a = base + static_cast<std::uint32_t>(i) * 2;
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

} // namespace engine
