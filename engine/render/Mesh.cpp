/*
 * Appends quads to a mesh as two triangles that share the bottom-left to top-right diagonal.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::AddQuad(const Vertex& bottomLeft, const Vertex& topLeft, const Vertex& topRight, const Vertex& bottomRight) {
    // Taken before the insert: with 4 vertices held, the new indices run from 4 to 7.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {bottomLeft, topLeft, topRight, bottomRight});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace engine
