/*
 * Cuts a polygon into triangles by ear clipping, looking at x and y only. Triangulate2D takes the
 * sign of Area to choose a counter-clockwise walking order, then lets Snip judge one corner after
 * another, with InsideTriangle rejecting a corner whose triangle holds another remaining vertex.
 * No state survives a call, and the indices refer to the caller's unchanged points.
 */
#include "game/paintview/animated/TriangulateTools.h"

#include <algorithm>
#include <limits>

namespace pv {

// Shoelace sum: p starts on the last point, so the closing edge is counted too. An empty list
// gives 0 because the loop body never runs.
float TriangulateTools::Area(const std::vector<glm::vec3>& points) {
    const std::size_t n = points.size();
    float area = 0;
    for (std::size_t p = n - 1, q = 0; q < n; p = q++)
        area += points[p].x * points[q].y - points[q].x * points[p].y;
    return area * 0.5f;
}

bool TriangulateTools::InsideTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 p) {
    const auto cross = [](glm::vec2 from, glm::vec2 to, glm::vec2 point) {
        return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
    };
    // Needs a, b, c counter-clockwise. A point on an edge counts as inside, so a vertex that
    // merely touches a candidate ear blocks it.
    return cross(b, c, p) >= 0 && cross(c, a, p) >= 0 && cross(a, b, p) >= 0;
}

bool TriangulateTools::Snip(const std::vector<glm::vec3>& points, int u, int v, int w, int n,
                            const std::vector<int>& order) {
    // u, v and w are positions in the working list, which `order` maps to vertex indices.
    const glm::vec2 a(points[order[u]]), b(points[order[v]]), c(points[order[w]]);
    // Only a strictly counter-clockwise corner is an ear.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < std::numeric_limits<float>::denorm_min()) return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        if (InsideTriangle(a, b, c, glm::vec2(points[order[p]]))) return false;
    }
    return true;
}

void TriangulateTools::Triangulate2D(const std::vector<glm::vec3>& points, std::vector<std::uint32_t>& indices) {
    indices.clear();
    const int n = static_cast<int>(points.size());
    if (n < 3) return;

    // The working list always runs counter-clockwise.
    const bool counterClockwise = Area(points) > 0;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = counterClockwise ? i : n - 1 - i;

    int nv = n;
    int tries = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        // Each candidate costs a try and each cut refills them, so giving up takes two full rounds
        // without an ear.
        if (tries-- <= 0) return; // not a simple polygon: keep what was cut so far
        // The last middle corner becomes the first. After a cut that position holds the successor
        // of the removed vertex, or lies past the end and wraps to 0.
        int u = v;
        if (u >= nv) u = 0;
        v = u + 1;
        if (v >= nv) v = 0;
        int w = v + 1;
        if (w >= nv) w = 0;
        if (!Snip(points, u, v, w, nv, order)) continue;
        // A counter-clockwise square 0 1 2 3 is cut into 3 0 1 and 1 2 3; the final reversal turns
        // the list into 3 2 1, 1 0 3.
        indices.push_back(static_cast<std::uint32_t>(order[u]));
        indices.push_back(static_cast<std::uint32_t>(order[v]));
        indices.push_back(static_cast<std::uint32_t>(order[w]));
        order.erase(order.begin() + v);
        --nv;
        tries = 2 * nv;
    }
    // The mask mesh wants its triangles clockwise.
    std::reverse(indices.begin(), indices.end());
}

std::vector<std::uint32_t> TriangulateTools::Triangulate2D(const std::vector<glm::vec3>& points) {
    std::vector<std::uint32_t> indices;
    Triangulate2D(points, indices);
    return indices;
}

} // namespace pv
