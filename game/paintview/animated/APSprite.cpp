/*
 * Gives scene sprites their material and texture when they wake, and turns sprites and area masks
 * into world-space triangles for drawing. An APSprite owns its material but borrows its texture
 * from the scene's controller; an APMaskMesh borrows its material and carries its own mesh.
 */
#include "game/paintview/animated/APSprite.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "game/paintview/animated/APAnimationController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APSprite);

const std::vector<std::string>& APSprite::AllowedShaders() {
    static const std::vector<std::string> names = {"PaintGame/APSprite", "PaintGame/APWater"};
    return names;
}

void APSprite::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("image", image)("size", size)("pivot", pivot)("color", color)("shader", shader)("floats", floats);
    fields("sortingOrder", sort.order);
}

void APSprite::Awake() {
    const auto& allowed = AllowedShaders();
    const bool known = std::ranges::find(allowed, shader) != allowed.end();
    // An unlisted shader name falls back to the first allowed one. Without a renderer there is no
    // material, and the sprite still wakes.
    if (engine::Renderer::Exists()) m_Material = engine::Material::Create(known ? shader : allowed.front(), name());
    material = m_Material.get();
    if (m_Material) {
        for (const APMaterialFloat& value : floats)
            m_Material->SetFloat(value.name, value.value);
    }
    // An empty name or an absent controller leaves the texture unset.
    if (!image.empty())
        if (auto* controller = APAnimationController::InstanceNotAutoCreate())
            texture = controller->GetSceneTexture(image);
}

void APSprite::OnDestroy() {
    // The borrowed pointer is dropped before the material it points to is destroyed.
    material = nullptr;
    m_Material.reset();
}

void APSprite::BuildMesh(engine::Mesh& mesh) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
    const glm::u8vec4 tint(glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f);
    const auto corner = [&](float u, float v) {
        // With size (2, 2) and pivot (0.5, 0.5) the corners run from (-1, -1) to (1, 1); pivot (0,
        // 0) puts the lower left corner on the object.
        const glm::vec2 local = (glm::vec2(u, v) - pivot) * size;
        return engine::Vertex{glm::vec3(toWorld * glm::vec4(local, 0, 1)), tint, {u, v}};
    };
    mesh.AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
}

void APMaskMesh::BuildMesh(engine::Mesh& out) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    // `out` may already hold other geometry, so the mask's indices are shifted past the vertices
    // present before it.
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (engine::Vertex vertex : mesh.vertices) {
        vertex.position = glm::vec3(toWorld * glm::vec4(vertex.position, 1));
        out.vertices.push_back(vertex);
    }
    for (std::uint32_t index : mesh.indices)
        out.indices.push_back(first + index);
}

} // namespace pv
