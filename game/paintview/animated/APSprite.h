#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Fields.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

namespace pv {

/// A named number of a sprite's material, as the scene sets it.
struct APMaterialFloat {
    std::string name;
    float value = 0;
    void Describe(engine::Fields& fields) { fields("name", name)("value", value); }
};

/// A picture of an animated scene: an image of the scene's bundle (or a flat colour) over a rectangle of `size`
/// world units placed by `pivot`, drawn with its own material over one of the scene shaders. Main thread only.
class APSprite : public engine::Component, public engine::MeshSource {
public:
    /// The shaders a scene may name; any other draws with the first.
    static const std::vector<std::string>& AllowedShaders();

    std::string image;
    glm::vec2 size{1};
    glm::vec2 pivot{0.5f};
    glm::vec4 color{1};
    std::string shader = "PaintGame/APSprite";
    std::vector<APMaterialFloat> floats;

    /// Its own material; null before it woke or when the renderer has no such shader.
    engine::Material* GetMaterial() const { return m_Material.get(); }
    void BuildMesh(engine::Mesh& mesh) const override;
    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::Material> m_Material;
};

/// Triangles in its object's space drawn with a material that its owner gives (an area's mask).
class APMaskMesh : public engine::Component, public engine::MeshSource {
public:
    engine::Mesh mesh;
    void BuildMesh(engine::Mesh& out) const override;
};

} // namespace pv
