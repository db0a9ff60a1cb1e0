/*
 * Keeps a registry of living mesh sources and supplies the default redraw test. Constructors add
 * the object's address and the destructor removes it, so creating or destroying a source while
 * walking All() invalidates the walk. MeshChanged builds the whole mesh and compares its digest
 * with the one from the previous call.
 */
#include "engine/motion/MeshSource.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace engine {
namespace {

// Never destroyed: sources may outlive the other statics.
std::vector<MeshSource*>& Sources() {
    static auto* sources = new std::vector<MeshSource*>();
    return *sources;
}

std::size_t Combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

template <class T>
std::size_t HashBytes(const std::vector<T>& values) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)));
}

} // namespace

MeshSource::MeshSource() {
    Sources().push_back(this);
}

// Written out because a defaulted copy would not register itself. The seen digest is left at 0, so
// the copy does not inherit what the other source last reported.
MeshSource::MeshSource(const MeshSource& other)
    : texture(other.texture), material(other.material), sort(other.sort), over(other.over) {
    Sources().push_back(this);
}

MeshSource::~MeshSource() {
    std::erase(Sources(), this);
}

const std::vector<MeshSource*>& MeshSource::All() {
    return Sources();
}

bool MeshSource::MeshChanged() {
    Mesh mesh;
    BuildMesh(mesh);
    std::size_t digest = Combine(HashBytes(mesh.vertices), HashBytes(mesh.indices));
    digest = Combine(digest, reinterpret_cast<std::uintptr_t>(texture.Raw()));
    // Counts by address: editing the material in place leaves the digest as it was.
    digest = Combine(digest, reinterpret_cast<std::uintptr_t>(material));
    digest = Combine(digest, static_cast<std::size_t>(sort.layer) * 65599u + static_cast<std::size_t>(sort.order));
    for (const Over& draw : over)
        digest = Combine(Combine(digest, reinterpret_cast<std::uintptr_t>(draw.material)),
                         std::hash<std::string_view>()(
                             std::string_view(reinterpret_cast<const char*>(&draw.pixels), sizeof(draw.pixels))));
    const bool changed = digest != m_SeenDigest;
    m_SeenDigest = digest;
    return changed;
}

} // namespace engine
