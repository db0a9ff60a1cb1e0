#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Vertex.h"

namespace engine {

/// Triangles on the CPU: what a mesh component draws through the Drawer each frame.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Appends a quad of four corners (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Vertex& bottomLeft, const Vertex& topLeft, const Vertex& topRight, const Vertex& bottomRight);
};

} // namespace engine
