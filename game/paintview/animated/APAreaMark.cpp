/*
 * Turns an area's polygon collider into the mask through which the animated scene shows. Start
 * builds a child object holding the triangulated polygon and hides it at once, so the area stays
 * covered until SetAreaMaskRendererObjActive(true) is called. The material is borrowed from the
 * scene's controller, while the layer and sorting values chosen here have to fit the alpha clear
 * that the scene camera draws.
 */
#include "game/paintview/animated/APAreaMark.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Transform.h"
#include "game/paintview/animated/APAnimPlayer.h"
#include "game/paintview/animated/APAnimationController.h"
#include "game/paintview/animated/APSprite.h"
#include "game/paintview/animated/TriangulateTools.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, APRoot);
ENGINE_REGISTER_CLASS(engine::Component, APAreaMark);

void APRoot::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("sizeType", sizeType);
}

void APAreaMark::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("animPlayers", animPlayers);
}

engine::Material* APAreaMark::SharedMaskMaterial() {
    auto* controller = APAnimationController::InstanceNotAutoCreate();
    return controller ? controller->GetAreaMaskMaterial() : nullptr;
}

void APAreaMark::Start() {
    CreateAreaMaskObj();
    SetAreaMaskRendererObjActive(false);
}

std::unique_ptr<engine::Mesh> APAreaMark::CreateAreaMaskMesh(const engine::Object& object) {
    const auto* collider = object.GetComponent<engine::PolygonCollider2D>();
    if (!collider || collider->points.size() < 3) return nullptr;
    std::vector<glm::vec3> points;
    points.reserve(collider->points.size());
    // The collider's offset is baked in and the mark's transform is not: point (1, 2) with offset
    // (0.5, 0) becomes (1.5, 2, 0), and APMaskMesh applies the transform when it draws.
    for (glm::vec2 point : collider->points)
        points.emplace_back(point + collider->offset, 0.0f);
    auto mesh = std::make_unique<engine::Mesh>();
    for (const glm::vec3& point : points)
        mesh->vertices.push_back(engine::Vertex{point, {255, 255, 255, 255}, {0, 0}, {0, 0, -1, 0}});
    // The indices count positions in `points`; they fit the mesh because its vertices were pushed
    // in the same order.
    TriangulateTools::Triangulate2D(points, mesh->indices);
    return mesh;
}

void APAreaMark::CreateAreaMaskObj() {
    // A mask made by an earlier call is kept, so calling this before Start does not give two.
    if (m_AreaMaskRenderObj) return;
    auto* object = engine::Object::Create("area_mask_obj", &transform());
    // Only the scene camera may draw a mask, wherever the mark itself was put.
    object->SetLayer(APAnimationController::kSceneLayer);
    auto* render = object->AddComponent<APMaskMesh>();
    if (auto mesh = CreateAreaMaskMesh(gameObject())) render->mesh = std::move(*mesh);
    render->material = SharedMaskMaterial();
    render->sort.layer = engine::SortingLayers::Add("Overlay");
    // One above the camera's alpha clear, which has order -1 on the same layer; below it the clear
    // would wipe the mask.
    render->sort.order = 0;
    m_AreaMaskRenderObj = object;
    m_AreaMaskRender = render;
}

void APAreaMark::SetAreaMaskRendererObjActive(bool active) {
    if (auto* object = m_AreaMaskRenderObj.Get()) object->SetActive(active);
}

bool APAreaMark::IsAreaMaskShown() const {
    const auto* object = m_AreaMaskRenderObj.Get();
    return object && object->activeSelf();
}

} // namespace pv
