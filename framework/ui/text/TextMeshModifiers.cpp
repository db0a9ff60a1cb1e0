/*
 * Two mesh passes that rewrite glyph positions in place and touch nothing else in the vertices.
 * Both leave the mesh alone when the component is inactive or the mesh is empty. The first
 * measures the mesh and slides it sideways as one block. The second takes four vertices at a time,
 * finds where their mean x falls on an arc, and moves and turns them as a rigid piece. Each call
 * starts from the positions it is handed, so running the same pass over an already bent mesh bends
 * it again.
 */
#include "framework/ui/text/TextMeshModifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/MathUtil.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Text_AutoMiddle);
ENGINE_REGISTER_CLASS(engine::Component, CircleText);

namespace {

bool WholeQuads(const engine::Mesh& mesh) {
    if (mesh.vertices.size() % 4 == 0) return true;
    engine::Log::Warning("Helper.VertCount % 4 != 0!, tell kx");
    return false;
}

engine::ui::Rect OwnRect(const engine::Component& component) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&component.transform())) return rect->rect();
    return {};
}

// Spherical interpolation of two directions in the plane, with the length going linearly from one to the other.
glm::vec2 Slerp(glm::vec2 a, glm::vec2 b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no usable direction, so the two are blended along a
    // straight line instead.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const float angleA = std::atan2(a.y, a.x), angleB = std::atan2(b.y, b.x);
    float delta = angleB - angleA;
    // Wrapping the difference into -pi..pi makes the turn go the short way round: from 170 to -170
    // degrees the raw difference is -340, which becomes +20.
    if (delta > glm::pi<float>()) delta -= 2 * glm::pi<float>();
    if (delta < -glm::pi<float>()) delta += 2 * glm::pi<float>();
    const float angle = angleA + delta * t;
    const float length = la + (lb - la) * t;
    return {std::cos(angle) * length, std::sin(angle) * length};
}

} // namespace

void Text_AutoMiddle::ModifyMesh(engine::Mesh& mesh) {
    if (!isActiveAndEnabled() || mesh.vertices.empty() || !WholeQuads(mesh)) return;
    const engine::ui::Rect rect = OwnRect(*this);
    const float centre = rect.x + rect.width / 2;
    // The bounds start swapped, left at the box's right edge and right at its left edge, so that
    // glyphs inside the box pull them apart to their own extent.
    float left = centre + rect.width / 2, right = centre - rect.width / 2;
    for (const engine::Vertex& vertex : mesh.vertices) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
    }
    // For a box from 0 to 100 and glyphs from 10 to 50, the shift is 50 - 30 = 20 and the glyphs
    // end at 30 to 70.
    Hoffset = centre - (left + right) / 2;
    preCalcTime = std::max(preCalcTime, engine::Time::time());
    for (engine::Vertex& vertex : mesh.vertices)
        vertex.position.x += Hoffset;
}

void Text_AutoMiddle::Describe(engine::Fields& fields) {
    fields("interval", interval);
}

void CircleText::ModifyMesh(engine::Mesh& mesh) {
    if (!isActiveAndEnabled() || mesh.vertices.empty() || !WholeQuads(mesh)) return;
    // The bounds grow from 0, so they take in the local origin as well as the glyphs.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const engine::Vertex& vertex : mesh.vertices) {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
        minY = std::min(minY, vertex.position.y);
        maxY = std::max(maxY, vertex.position.y);
    }
    const float midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    const float span = maxX - minX;
    // The span divides the interpolation factor below, so a mesh without width must stop here.
    if (span <= 0) return;
    // The arc passes through both ends of the text's middle line. With x from -40 to 40, y from
    // -10 to 10 and CenterY 20, the centre is (0, -30), h is 30 and r is 50.
    const glm::vec2 centre{midX, minY - CenterY};
    const float h = midY - minY + CenterY;
    const float r = glm::length(glm::vec2(minX, midY) - centre);
    const glm::vec2 up{0, r};
    for (std::size_t quad = 0; quad + 3 < mesh.vertices.size(); quad += 4) {
        float anchorX = 0;
        for (std::size_t i = 0; i < 4; ++i)
            anchorX += mesh.vertices[quad + i].position.x;
        anchorX /= 4;
        const glm::vec2 oldAnchor{anchorX, midY};
        const glm::vec2 end = anchorX > midX ? glm::vec2(maxX - midX, h) : glm::vec2(minX - midX, h);
        // The factor is 0 in the middle of the text and 1 at either end. Both vectors have length
        // r, so the anchor stays on the circle: at x = 20 in a span of 80 the factor is 0.5, half
        // the angle to the end.
        const glm::vec2 newAnchor = centre + Slerp(up, end, 2 * std::abs(anchorX - midX) / span);
        const glm::vec2 d = newAnchor - oldAnchor;
        // Each glyph stands along the arc's radius: it turns by the angle between the upward radius and its own,
        // clockwise on the right half. (The angle of the displacement itself is undefined where a glyph does not
        // move, at the ends of the arc, and tilts the outer glyphs far too much.)
        float angle = MathUtil::GetAngleByVector(newAnchor - centre, up);
        if (!std::isfinite(angle)) angle = 0;
        if (oldAnchor.x <= midX) angle = -angle;
        for (std::size_t i = 0; i < 4; ++i) {
            glm::vec3& p = mesh.vertices[quad + i].position;
            const float z = p.z;
            // The quad is moved first and then turned about its new anchor, so the glyph keeps its
            // shape.
            const glm::vec3 moved = MathUtil::Rotation(p + glm::vec3(d, 0), glm::vec3(newAnchor, 0), angle);
            // The arc's top rises r - h above the old middle line; taking off half of that spreads
            // the bend evenly above and below it. The original z is put back.
            p = {moved.x, moved.y - (r - h) / 2, z};
        }
    }
}

void CircleText::Describe(engine::Fields& fields) {
    fields("CenterY", CenterY);
}

} // namespace pv
