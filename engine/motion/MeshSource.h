#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Drawer.h"
#include "engine/render/Mesh.h"

namespace engine {

/// What the drawer asks of the components whose triangles motion makes (particle systems, skeletons): find them on
/// objects by this interface and draw BuildMesh's triangles, which are in world space, with the texture, material and
/// sort key given here. Main thread only.
class MeshSource {
public:
    MeshSource();
    MeshSource(const MeshSource& other);
    MeshSource& operator=(const MeshSource& other) = default;
    virtual ~MeshSource();

    /// Appends this frame's triangles.
    virtual void BuildMesh(Mesh& mesh) const = 0;
    /// Whether this frame's triangles, texture, material or sort key may differ from those at the last call: the
    /// redraw test of mesh sources. By default it builds the triangles and compares a digest of everything; a source
    /// that knows when it moves (particles) answers from its own state.
    virtual bool MeshChanged();

    /// Every mesh source alive.
    static const std::vector<MeshSource*>& All();

    TextureRef texture;
    /// Null: the drawer's default.
    const Material* material = nullptr;
    SortKey sort;
    /// The same triangles drawn again right after, each through another material and only inside a rectangle of
    /// the target's pixels: a dearer variant where only a part of the triangles needs it.
    struct Over {
        const Material* material = nullptr;
        IntRect pixels;
        bool operator==(const Over&) const = default;
    };
    std::vector<Over> over;

private:
    std::size_t m_SeenDigest = 0;
};

} // namespace engine
