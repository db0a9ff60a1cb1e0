#include "framework/runtime/util/MarkDrawer.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace pv {
namespace {

// A ring has one vertex a segment, evenly spaced: a step that does not divide 360 exactly must not add a last vertex
// on top of the first, which would close the band with a segment of no length.
TEST(MarkDrawer, ARingHasOneVertexASegmentEvenlySpaced) {
    for (int segments : {3, 7, 11, 19, 36, 53}) {
        SCOPED_TRACE(segments);
        MarkCircleInfo ring;
        ring.radius = 10;
        ring.angleSegmentCount = segments;
        ring.CalcVertices(true);
        ASSERT_EQ(ring.vertices_inner.size(), static_cast<std::size_t>(segments));
        ASSERT_EQ(ring.vertices_outter.size(), static_cast<std::size_t>(segments));
        const float side = 2 * 10 * std::sin(3.14159265f / static_cast<float>(segments));
        for (int i = 0; i < segments; ++i) {
            const glm::vec3& a = ring.vertices_inner[static_cast<std::size_t>(i)];
            const glm::vec3& b = ring.vertices_inner[static_cast<std::size_t>((i + 1) % segments)];
            EXPECT_NEAR(glm::length(b - a), side, 1e-3f) << "segment " << i;
        }
    }
    MarkDrawing marks;
    marks.DrawCircle(nullptr, {0, 0, 0}, 10, 10, {1, 0, 0, 1}, 2, 7);
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    marks.BuildTriangles(vertices, indices);
    EXPECT_EQ(indices.size(), 7u * 6u); // two triangles a segment
}

} // namespace
} // namespace pv
