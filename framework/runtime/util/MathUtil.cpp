/*
 * Stateless plane geometry: angles, overlap and crossing tests, Bezier points with their
 * derivatives, rotation about a point and a tolerant float comparison. Each result depends on the
 * arguments alone, and none of these methods calls another.
 */
#include "framework/runtime/util/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace pv {

float MathUtil::VectorAngle(glm::vec2 from, glm::vec2 to) {
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) return 0;
    const float angle = std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)) * 57.29578f;
    // The cross product's sign picks the side: from (1, 0) to (0, 1) it is 1, giving -90. Exactly
    // opposite vectors have 0 and give 180.
    return from.x * to.y - from.y * to.x > 0 ? -angle : angle;
}

float MathUtil::GetAngleByVector(glm::vec2 a, glm::vec2 b) {
    const double cosine = static_cast<double>(glm::dot(a, b)) / (static_cast<double>(glm::length(a)) * glm::length(b));
    return static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
}

bool MathUtil::CircleCollisionRect_2D(glm::vec2 c, float r, glm::vec4 rect) {
    const float halfWidth = rect.z / 2;
    const float halfHeight = rect.w / 2;
    const float dx = std::abs(c.x - (rect.x + halfWidth));
    if (dx > halfWidth + r) return false;
    const float dy = std::abs(c.y - (rect.y + halfHeight));
    if (dy > halfHeight + r) return false;
    // Level with a side, the checks above settle it; otherwise the nearest corner decides. For
    // rect (0, 0, 4, 2) and a circle at (5, 3) with radius 1, the corner offset is (1, 1), and 2 >
    // 1 means no overlap.
    if (dx <= halfWidth || dy <= halfHeight) return true;
    const float cornerX = dx - halfWidth;
    const float cornerY = dy - halfHeight;
    return cornerX * cornerX + cornerY * cornerY <= r * r;
}

bool MathUtil::LineIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    // Zero for parallel directions and for a segment of no length.
    if ((b.y - a.y) * (c.x - d.x) - (a.x - b.x) * (d.y - c.y) == 0) return false;
    // Each segment's end points must lie strictly on opposite sides of the other's line.
    const auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 point) {
        const float k = (q.y - p.y) * p.x + (p.x - q.x) * p.y;
        return (q.y - p.y) * point.x + (p.x - q.x) * point.y - k;
    };
    // A point on the line has side 0, so touching makes the product 0 and is rejected.
    if (side(c, d, a) * side(c, d, b) >= 0) return false;
    return side(a, b, c) * side(a, b, d) < 0;
}

glm::vec2 MathUtil::CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, float t) {
    return (1 - t) * p0 + t * p1;
}

glm::vec2 MathUtil::CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float t) {
    const float u = 1 - t;
    return u * u * p0 + 2 * t * u * p1 + t * t * p2;
}

glm::vec2 MathUtil::CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

glm::vec2 MathUtil::CalcBezierPoint_Derivative(glm::vec2 p0, glm::vec2 p1, float) {
    return p1 - p0;
}

glm::vec2 MathUtil::CalcBezierPoint_Derivative(glm::vec2 a, glm::vec2 b, glm::vec2 c, float t) {
    return 2 * (1 - t) * (b - a) + 2 * t * (c - b);
}

glm::vec2 MathUtil::CalcBezierPoint_Derivative(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float t) {
    const float u = 1 - t;
    // At t = 0 this is 3 * (b - a): a rate of change, not a unit direction.
    return 3 * u * u * (b - a) + 6 * t * u * (c - b) + 3 * t * t * (d - c);
}

glm::vec3 MathUtil::Rotation(glm::vec3 point1, glm::vec3 point2, float angle) {
    const double theta = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double dx = static_cast<double>(point1.x) - point2.x;
    const double dy = static_cast<double>(point1.y) - point2.y;
    // (1, 0) about the origin by 90 gives (0, -1).
    return {static_cast<float>(std::cos(theta) * dx + std::sin(theta) * dy + point2.x),
            static_cast<float>(-std::sin(theta) * dx + std::cos(theta) * dy + point2.y), 0.0f};
}

bool MathUtil::FloatAlmostEqual(float a, float b) {
    constexpr float Smallest = std::numeric_limits<float>::denorm_min();
    // The floor matters when both are 0: the relative tolerance is then 0 and the strict
    // comparison would fail. Near 1000 the tolerance is about 0.001.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Smallest * 8);
}

} // namespace pv
