/*
 * Attaches objects to parents, gives a whole subtree one layer and finds descendants by name. Null
 * or dead objects are dropped by one shared check, so such calls do nothing or return null.
 * Setting a layer by name resolves the name once, then hands the number to the recursive overload,
 * which AddChildToTarget uses as well.
 */
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "framework/runtime/util/StaticTool.h"

namespace pv {
namespace {

bool Present(const engine::Object* object) {
    return object && object->IsAlive();
}

} // namespace

void StaticTool::AddChildToTarget(engine::Object* target, engine::Object* child, bool resetPosition,
                                  bool setLayerFromParent) {
    if (!Present(target) || !Present(child)) return;
    engine::Transform& transform = child->transform();
    transform.SetParent(&target->transform(), false);
    // Scale and rotation are reset too, not just position; glm::quat takes w first, so this is the
    // identity.
    if (resetPosition) {
        transform.SetLocalScale({1, 1, 1});
        transform.SetLocalPosition({0, 0, 0});
        transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (setLayerFromParent) SetLayer(child, target->layer());
}

void StaticTool::SetLayer(engine::Object* target, int layer) {
    if (!Present(target)) return;
    // A matching layer skips only this write; the descent goes on because children may still
    // differ.
    if (target->layer() != layer) target->SetLayer(layer);
    for (engine::Transform* child : target->transform().children())
        SetLayer(&child->gameObject(), layer);
}

void StaticTool::SetLayer(engine::Object* target, std::string_view layerName) {
    if (layerName.empty()) return;
    const int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        engine::Log::Error("StaticTool::SetLayer: no layer is named {}", layerName);
        return;
    }
    SetLayer(target, layer);
}

engine::Transform* StaticTool::FindDeepChild(engine::Object* target, std::string_view childName) {
    if (!Present(target) || childName.empty()) return nullptr;
    // A match from Find wins over deeper ones; after that the search is depth first, in child
    // order.
    if (engine::Transform* direct = target->transform().Find(childName)) return direct;
    for (engine::Transform* child : target->transform().children())
        if (engine::Transform* found = FindDeepChild(&child->gameObject(), childName)) return found;
    return nullptr;
}

} // namespace pv
