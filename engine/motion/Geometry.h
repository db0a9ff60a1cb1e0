#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vertex.h"

namespace engine {

/// Triangles over one texture, as motion hands them to the drawer (Drawer::AddTriangles): positions in the owner's
/// space with z 0, texture coordinates from the bottom-left, straight-alpha colours.
struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
    /// Appends a quad from its corners bottom-left, top-left, top-right, bottom-right, as two triangles.
    void AddQuad(const Vertex& bottomLeft, const Vertex& topLeft, const Vertex& topRight, const Vertex& bottomRight) {
        auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {bottomLeft, topLeft, topRight, bottomRight});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

} // namespace engine
