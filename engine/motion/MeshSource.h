#pragma once

#include "engine/render/Drawer.h"
#include "engine/render/Mesh.h"

namespace engine {

/// What the drawer asks of the components whose triangles motion makes (particle systems, skeletons): find them on
/// objects by this interface and draw BuildMesh's triangles, which are in world space, with the texture, material and
/// sort key given here. Main thread only.
class MeshSource {
public:
    virtual ~MeshSource() = default;
    /// Appends this frame's triangles.
    virtual void BuildMesh(Mesh& mesh) const = 0;

    TextureRef texture;
    /// Null: the drawer's default.
    const Material* material = nullptr;
    SortKey sort;
};

} // namespace engine
