#include "game/paint/control/PaintPicRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Transform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintPicRenderer);

void PaintPicRenderer::BuildMesh(engine::Mesh& mesh) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const auto corner = [&](float x, float y) {
        return engine::Vertex{glm::vec3(toWorld * glm::vec4(x - 0.5f, y - 0.5f, 0, 1)), {255, 255, 255, 255}, {x, y}};
    };
    mesh.AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
}

void PaintPicRenderer::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("sortLayer", sort.layer);
    fields("sortOrder", sort.order);
}

} // namespace pv
