/*
 * Reads and writes the draw order of a renderer found on the component's own object. The public
 * calls go through CheckInit first, which has the subclass look the renderer up, and reach
 * ReadOrder or WriteOrder only if one is held. The canvas variant asks for its type directly,
 * while the mesh variants walk the object's components and let Drives choose.
 */
#include "framework/ui/widgets/RenderOrder.h"

#include "engine/core/TypeName.h"
#include "engine/motion/MeshSource.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UICanvasRenderOrder);
ENGINE_REGISTER_CLASS(engine::Component, UIEffectRenderOrder);
ENGINE_REGISTER_CLASS(engine::Component, UIModelRenderOrder);
ENGINE_REGISTER_CLASS(engine::Component, UITrailRenderOrder);

void RenderOrderBase::CheckInit() {
    if (!m_IsInit) {
        m_IsInit = true;
        // The authored order is read in this branch only, so an order written later by
        // SetSortingOrder cannot be mistaken for it when the renderer is looked up again.
        if (FindRenderer()) _originalValue = ReadOrder();
    } else if (!HasRenderer()) {
        FindRenderer();
    }
}

int RenderOrderBase::sortingOrder() {
    CheckInit();
    return HasRenderer() ? ReadOrder() : 0;
}

void RenderOrderBase::SetSortingOrder(int order) {
    CheckInit();
    if (HasRenderer()) WriteOrder(order);
}

int RenderOrderBase::originalValue() {
    CheckInit();
    return _originalValue;
}

bool UICanvasRenderOrder::FindRenderer() {
    _canvas = gameObject().GetComponent<engine::ui::Canvas>();
    return HasRenderer();
}

int UICanvasRenderOrder::ReadOrder() const {
    return _canvas->sortingOrder;
}

void UICanvasRenderOrder::WriteOrder(int order) {
    _canvas->sortingOrder = order;
}

bool MeshSourceRenderOrder::FindRenderer() {
    m_Renderer = nullptr;
    for (const auto& component : gameObject().components()) {
        // The first match in component order wins: with a particle system followed by a mesh,
        // UIEffectRenderOrder takes the former and UIModelRenderOrder the latter.
        if (dynamic_cast<engine::MeshSource*>(component.get()) && Drives(*component)) {
            m_Renderer = component.get();
            break;
        }
    }
    return HasRenderer();
}

int MeshSourceRenderOrder::ReadOrder() const {
    // Dereferenced unchecked, so callers must test HasRenderer first.
    return dynamic_cast<engine::MeshSource*>(m_Renderer.Get())->sort.order;
}

void MeshSourceRenderOrder::WriteOrder(int order) {
    dynamic_cast<engine::MeshSource*>(m_Renderer.Get())->sort.order = order;
}

bool UIEffectRenderOrder::Drives(engine::Component& component) const {
    return dynamic_cast<engine::ParticleSystem*>(&component) != nullptr;
}

bool UIModelRenderOrder::Drives(engine::Component& component) const {
    return dynamic_cast<engine::ParticleSystem*>(&component) == nullptr;
}

bool UITrailRenderOrder::Drives(engine::Component& component) const {
    return dynamic_cast<engine::ParticleSystem*>(&component) == nullptr;
}

} // namespace pv
