#pragma once

#include <deque>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace engine {

/// A ribbon behind a moving point (a finger's sparkle, a flying particle): points live for `lifetime` seconds, and the
/// ribbon narrows and fades from the newest point to the oldest. Times are the caller's clock, in seconds.
class Trail {
public:
    float lifetime = 0.3f;
    float startWidth = 10.0f, endWidth = 0.0f;
    glm::vec4 startColor{1.0f}, endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// A new point closer than this to the last one moves the last one instead.
    float minVertexDistance = 2.0f;

    void AddPoint(glm::vec2 position, float time);
    /// Drops the points older than the lifetime.
    void Update(float now);
    /// Appends the ribbon's quads as of `now` (nothing with fewer than two points). uv.x runs 0 at the newest point
    /// to 1 at the oldest.
    void Build(Mesh& mesh, float now) const;
    void Clear() { m_Points.clear(); }
    int PointCount() const { return static_cast<int>(m_Points.size()); }

private:
    struct Point {
        glm::vec2 position;
        float time;
    };
    std::deque<Point> m_Points; // oldest first
};

} // namespace engine
