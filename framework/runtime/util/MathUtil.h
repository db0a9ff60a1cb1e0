#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace pv {

/// Plane geometry. Vectors are 2-vectors, angles degrees. Thread-safe (QuickSort changes only the list it is given).
class MathUtil {
public:
    /// Signed angle from `from` to `to`: negative when `to` lies counter-clockwise of `from`; 0 for a zero vector.
    static float VectorAngle(glm::vec2 from, glm::vec2 to);
    /// Unsigned angle between the two; the cosine is limited to [-1, 1] so that parallel vectors give 0 or 180.
    /// A zero vector gives NaN.
    static float GetAngleByVector(glm::vec2 a, glm::vec2 b);
    /// The circle and the axis-aligned rectangle (x, y, width, height) overlap or touch.
    static bool CircleCollisionRect_2D(glm::vec2 circlePos, float radius, glm::vec4 rect);
    /// The segments a-b and c-d cross; touching at an end point, or lying on one line, does not count.
    static bool LineIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);

    /// Bezier points of degree 1, 2 and 3; t is not limited to [0, 1].
    static glm::vec2 CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, float t);
    static glm::vec2 CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float t);
    static glm::vec2 CalcBezierPoint(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t);
    /// Their derivatives with respect to t.
    static glm::vec2 CalcBezierPoint_Derivative(glm::vec2 p0, glm::vec2 p1, float t);
    static glm::vec2 CalcBezierPoint_Derivative(glm::vec2 a, glm::vec2 b, glm::vec2 c, float t);
    static glm::vec2 CalcBezierPoint_Derivative(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float t);

    /// `point1` turned clockwise about `point2` by `angle` degrees in the x-y plane; z is 0.
    static glm::vec3 Rotation(glm::vec3 point1, glm::vec3 point2, float angle);
    /// Equal within a millionth of the larger magnitude (and within a few of the smallest floats near 0).
    static bool FloatAlmostEqual(float a, float b);

    /// Sorts list[left..right] (inclusive) in place; compare(x, y) < 0 puts x first. Not stable. Indices outside the
    /// list are cut to it. Recursion goes into the smaller part only, so a sorted list of any length is safe.
    template <class T, class Compare>
    static void QuickSort(std::vector<T>& list, long long left, long long right, Compare compare);
};

/// The Bezier points and derivatives of `MathUtil`, under their own name.
class BezierLine {
public:
    template <class... Args>
    static glm::vec2 CalcBezierPoint(Args... args) {
        return MathUtil::CalcBezierPoint(args...);
    }
    template <class... Args>
    static glm::vec2 CalcBezierPoint_Derivative(Args... args) {
        return MathUtil::CalcBezierPoint_Derivative(args...);
    }
};

template <class T, class Compare>
void MathUtil::QuickSort(std::vector<T>& list, long long left, long long right, Compare compare) {
    if (list.empty()) return;
    left = std::max(left, 0LL);
    right = std::min(right, static_cast<long long>(list.size()) - 1);
    while (left < right) {
        T pivot = std::move(list[static_cast<std::size_t>(left)]);
        long long i = left;
        long long j = right;
        const auto at = [&](long long index) -> T& { return list[static_cast<std::size_t>(index)]; };
        do {
            while (i < j && compare(pivot, at(j)) <= 0)
                --j;
            if (i != j) at(i) = std::move(at(j));
            while (i < j && compare(pivot, at(i)) >= 0)
                ++i;
            if (i != j) at(j) = std::move(at(i));
        } while (i < j);
        at(i) = std::move(pivot);
        if (i - left < right - i) {
            QuickSort(list, left, i - 1, compare);
            left = i + 1;
        } else {
            QuickSort(list, i + 1, right, compare);
            right = i - 1;
        }
    }
}

} // namespace pv
