#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace pv {

/// Ear-clipping triangulation of a simple polygon in the x-y plane (z is ignored), for the masks of animated areas.
/// The triangles come out clockwise whichever way the polygon runs. A polygon that is not simple gives the triangles
/// found before the clipping got stuck, possibly none.
class TriangulateTools {
public:
    /// Fills `indices` (cleared first) with three vertex indices per triangle.
    static void Triangulate2D(const std::vector<glm::vec3>& points, std::vector<std::uint32_t>& indices);
    static std::vector<std::uint32_t> Triangulate2D(const std::vector<glm::vec3>& points);
    /// Signed area: positive for a counter-clockwise polygon.
    static float Area(const std::vector<glm::vec3>& points);
    static bool InsideTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 p);

private:
    static bool Snip(const std::vector<glm::vec3>& points, int u, int v, int w, int n, const std::vector<int>& order);
};

} // namespace pv
