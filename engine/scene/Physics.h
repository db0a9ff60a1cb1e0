#pragma once

// Colliders and the queries against them, for a two-dimensional game: a collider is a flat shape in its object's
// local x-y plane. Rays (from a camera through a screen point) hit that plane inside the shape; boxes overlap shapes
// in the world's x-y plane. Only colliders on active objects, enabled, and on a layer of the mask take part.
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0};
    /// Unit length.
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider2D : public Component {
public:
    /// Shifts the shape in local units.
    glm::vec2 offset{0};

    /// The distance along the ray at which it meets the shape, if it does within `maxDistance`.
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const;
    /// The shape's outline in world x-y, in order.
    virtual std::vector<glm::vec2> WorldOutline() const = 0;

    void Describe(Fields& fields) override;

protected:
    /// True when a local point (offset already removed) lies inside or on the shape.
    virtual bool ContainsLocal(glm::vec2 point) const = 0;
};

/// A rectangle of `size` local units centred on the offset: a quad for rays, a (possibly rotated) box for overlaps.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1};

    std::vector<glm::vec2> WorldOutline() const override;
    void Describe(Fields& fields) override;

protected:
    bool ContainsLocal(glm::vec2 point) const override;
};

/// A simple polygon, convex or not, of local points.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<glm::vec2> points;

    std::vector<glm::vec2> WorldOutline() const override;
    void Describe(Fields& fields) override;

protected:
    bool ContainsLocal(glm::vec2 point) const override;
};

struct RaycastHit {
    Collider2D* collider = nullptr;
    glm::vec3 point{0};
    float distance = 0;
};

constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

class Physics {
public:
    /// The nearest hit; none when the ray meets nothing.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f,
                                             std::uint32_t layerMask = AllLayers);
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f,
                                              std::uint32_t layerMask = AllLayers);
};

class Physics2D {
public:
    /// Colliders that touch or overlap a box of this centre and size, turned by `angle` degrees, in the order they
    /// were made.
    static std::vector<Collider2D*> OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle = 0,
                                                  std::uint32_t layerMask = AllLayers);
};

/// Plain geometry, also for callers without colliders.
namespace geometry {
/// Inside or on the outline of a simple polygon (even-odd rule).
bool PolygonContains(const std::vector<glm::vec2>& polygon, glm::vec2 point);
/// The segments touch or cross.
bool SegmentsIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
/// Two simple polygons touch or overlap.
bool PolygonsOverlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b);
} // namespace geometry

} // namespace engine
