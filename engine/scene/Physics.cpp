/*
 * Answers ray and box queries by walking the world's component list and testing each live, enabled
 * collider on a layer of the mask. A ray is carried into the collider's local space, met with the
 * plane z = 0 and checked by ContainsLocal; a box query goes the other way, taking each
 * WorldOutline to world x-y and comparing polygons there. Both rest on the signed-area helper in
 * geometry.
 */
#include "engine/scene/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, BoxCollider2D);
ENGINE_REGISTER_CLASS(Component, PolygonCollider2D);

namespace geometry {
namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, zero when all three are in line. For (0,0), (2,0), (0,3) it gives 2 * 3 - 0 * 0 = 6.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Tests only the bounding box of a and b, so it is right only for a p already known to be in line
// with them; callers check for a zero cross product first.
bool OnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

int Sign(float value) {
    return (value > 0) - (value < 0);
}

} // namespace

bool SegmentsIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    // Each segment's ends lie strictly on opposite sides of the other. For (0,0)-(2,2) and
    // (0,2)-(2,0) the signs are -1, 1 and 1, -1, so both products are -1.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    // A zero sign means an end is in line with the other segment; it touches only if it also falls
    // within that segment's extent. This covers shared ends and collinear overlap.
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
           (d4 == 0 && OnSegment(a, b, d));
}

bool PolygonContains(const std::vector<glm::vec2>& polygon, glm::vec2 point) {
    bool inside = false;
    // For an empty polygon j wraps to a huge value, but the loop body never runs and the result is
    // false.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        glm::vec2 a = polygon[i], b = polygon[j];
        if (Cross(a, b, point) == 0 && OnSegment(a, b, point)) return true;
        // One end must be above the point and the other not, so a vertex level with the point is
        // not counted twice, and horizontal edges are skipped, which keeps the divisor from being
        // zero.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool PolygonsOverlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    if (a.size() < 3 || b.size() < 3) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (SegmentsIntersect(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) return true;
        }
    }
    // No edges cross: either one lies inside the other or they are apart.
    return PolygonContains(a, b[0]) || PolygonContains(b, a[0]);
}

} // namespace geometry

namespace {

bool Takes(const Collider2D& collider, std::uint32_t layerMask) {
    // The shift binds before the &: layer 3 with mask 8 gives 1. The layer must be below 32 for
    // the shift to be defined.
    return collider.isActiveAndEnabled() && (layerMask >> collider.gameObject().layer() & 1u);
}

template <class Visit>
void ForEachCollider(std::uint32_t layerMask, Visit visit) {
    // A copy, so that a visit which changes the world's list does not upset the loop.
    std::vector<Component*> snapshot = World().components;
    for (Component* component : snapshot) {
        // The list may still name destroyed components until it is pruned, so this check comes
        // before the cast.
        if (!SceneHooks::Live(*component)) continue;
        if (auto* collider = dynamic_cast<Collider2D*>(component); collider && Takes(*collider, layerMask)) {
            visit(*collider);
        }
    }
}

std::vector<glm::vec2> ToWorld(const Transform& transform, const std::vector<glm::vec2>& local, glm::vec2 offset) {
    glm::mat4 matrix = transform.localToWorldMatrix();
    std::vector<glm::vec2> world;
    world.reserve(local.size());
    for (glm::vec2 point : local)
        world.emplace_back(matrix * glm::vec4(point + offset, 0, 1));
    return world;
}

} // namespace

std::optional<float> Collider2D::Raycast(const Ray& ray, float maxDistance) const {
    // Into the collider's local space, where its plane is z = 0.
    glm::mat4 toLocal = transform().worldToLocalMatrix();
    glm::vec3 origin(toLocal * glm::vec4(ray.origin, 1));
    glm::vec3 direction(toLocal * glm::vec4(ray.direction, 0));
    // The ray runs along the plane and has no single meeting point; dividing by z would blow up.
    if (std::abs(direction.z) < 1e-12f) return std::nullopt;
    float t = -origin.z / direction.z;
    // The plane lies behind the ray's origin.
    if (t < 0) return std::nullopt;
    glm::vec3 local = origin + direction * t;
    if (!ContainsLocal(glm::vec2(local) - offset)) return std::nullopt;
    // Measured in world space, since the transform's scale changes lengths and maxDistance is in
    // world units.
    float distance = glm::length(transform().TransformPoint(local) - ray.origin);
    if (distance > maxDistance) return std::nullopt;
    return distance;
}

void Collider2D::Describe(Fields& fields) {
    fields("offset", offset);
}

std::vector<glm::vec2> BoxCollider2D::WorldOutline() const {
    glm::vec2 half = size * 0.5f;
    // Corners go round the rectangle, as the edge tests join neighbours: size (2,4) gives (-1,-2),
    // (1,-2), (1,2), (-1,2) before the offset.
    return ToWorld(transform(), {-half, {half.x, -half.y}, half, {-half.x, half.y}}, offset);
}

bool BoxCollider2D::ContainsLocal(glm::vec2 point) const {
    glm::vec2 half = size * 0.5f;
    return std::abs(point.x) <= half.x && std::abs(point.y) <= half.y;
}

void BoxCollider2D::Describe(Fields& fields) {
    Collider2D::Describe(fields);
    fields("size", size);
}

std::vector<glm::vec2> PolygonCollider2D::WorldOutline() const {
    return ToWorld(transform(), points, offset);
}

bool PolygonCollider2D::ContainsLocal(glm::vec2 point) const {
    // Fewer than three points enclose nothing, so even a point on a lone edge is no hit.
    return points.size() >= 3 && geometry::PolygonContains(points, point);
}

void PolygonCollider2D::Describe(Fields& fields) {
    Collider2D::Describe(fields);
    fields("points", points);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    ForEachCollider(layerMask, [&](Collider2D& collider) {
        if (auto distance = collider.Raycast(ray, maxDistance)) {
            hits.push_back({&collider, ray.GetPoint(*distance), *distance});
        }
    });
    // Nearest first; equal distances keep the order in which the colliders were made.
    std::vector<std::size_t> order(hits.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices rather than hits, so that the index can break ties: distances 5, 2, 5 give the
    // order 1, 0, 2.
    std::ranges::sort(order, [&hits](std::size_t a, std::size_t b) {
        return hits[a].distance < hits[b].distance || (hits[a].distance == hits[b].distance && a < b);
    });
    std::vector<RaycastHit> sorted;
    sorted.reserve(order.size());
    for (std::size_t index : order)
        sorted.push_back(hits[index]);
    return sorted;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle,
                                                  std::uint32_t layerMask) {
    glm::vec2 half = size * 0.5f;
    float radians = glm::radians(angle);
    // The box's own axes after turning. At 90 degrees they are (0,1) and (-1,0), so the corner
    // (1,1) of a box of size (4,2) lands at centre + (-1,2).
    glm::vec2 axisX(std::cos(radians), std::sin(radians)), axisY(-axisX.y, axisX.x);
    std::vector<glm::vec2> box;
    for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        box.push_back(center + axisX * (corner.x * half.x) + axisY * (corner.y * half.y));
    }
    std::vector<Collider2D*> found;
    ForEachCollider(layerMask, [&](Collider2D& collider) {
        if (geometry::PolygonsOverlap(collider.WorldOutline(), box)) found.push_back(&collider);
    });
    return found;
}

} // namespace engine
