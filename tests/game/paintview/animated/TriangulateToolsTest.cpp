/*
 * Checks TriangulateTools by measuring its output instead of comparing index lists, so any valid
 * way of cutting a polygon passes. For each shape, the number of triangles, the winding of each
 * one and their summed area must agree with the outline. Degenerate and empty outlines must give
 * no triangles.
 */
#include "game/paintview/animated/TriangulateTools.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Signed area from the cross product of two edges, ignoring z. Counter-clockwise corners give a
// positive value: (0,0), (1,0), (0,1) yields 0.5, and the reverse order -0.5.
float TriangleArea(const std::vector<glm::vec3>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return 0.5f * ((p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x));
}

struct Shape {
    std::string name;
    std::vector<glm::vec3> points;
    // A simple polygon is cut into two triangles fewer than it has corners: 4 give 2, the L's 6
    // give 4 and the comb's 12 give 10.
    std::size_t triangles;
};

TEST(TriangulateTools, CoversEverySimplePolygonWithClockwiseTriangles) {
    const std::vector<Shape> shapes = {
        {"square counter-clockwise", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2},
        {"square clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 2},
        // A concave L: a fan from any corner would leave the notch or cover it.
        {"L", {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, 4},
        {"a comb of notches",
         {{0, 0, 0},
          {5, 0, 0},
          {5, 2, 0},
          {4, 2, 0},
          {4, 1, 0},
          {3, 1, 0},
          {3, 2, 0},
          {2, 2, 0},
          {2, 1, 0},
          {1, 1, 0},
          {1, 2, 0},
          {0, 2, 0}},
         10},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto indices = TriangulateTools::Triangulate2D(shape.points);
        // Stops here on a wrong count, because the loop below reads the indices three at a time.
        ASSERT_EQ(indices.size(), shape.triangles * 3);
        float covered = 0;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            const float area = TriangleArea(shape.points, indices[i], indices[i + 1], indices[i + 2]);
            EXPECT_LT(area, 0) << "triangle " << i / 3 << " is not clockwise";
            // Clockwise areas are negative, so subtracting them adds up the covered surface. For
            // the L that is 3 for the foot and 2 for the upright, 5 in all.
            covered -= area;
        }
        // The outlines come in both windings, so only the size of the polygon's area is compared
        // and not its sign.
        EXPECT_NEAR(covered, std::abs(TriangulateTools::Area(shape.points)), 1e-4f);
    }
}

TEST(TriangulateTools, GivesNoTriangleForWhatEnclosesNoArea) {
    EXPECT_TRUE(TriangulateTools::Triangulate2D({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}).empty());
    EXPECT_TRUE(TriangulateTools::Triangulate2D({{0, 0, 0}, {1, 1, 0}}).empty());
    // Filled with old indices to show that the overload clears the caller's vector even when there
    // are no points.
    std::vector<std::uint32_t> reused = {7, 7, 7};
    TriangulateTools::Triangulate2D({}, reused);
    EXPECT_TRUE(reused.empty());
}

} // namespace
} // namespace pv
