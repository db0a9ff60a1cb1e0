/*
 * Feeds the circle shader its radius, edge softness and inversion: the property ids are looked up
 * at Init, the setters clamp and mark dirty, and OnApply writes the values when the base class
 * asks for them.
 */
#include "framework/ui/effects/CircleImage.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, CircleImage);

void CircleImage::Init() {
    m_ID_Radius = engine::PropertyId("_Radius");
    m_ID_Smooth = engine::PropertyId("_Smooth");
    m_ID_Inversion = engine::PropertyId("_Inversion");
    m_ID_OffsetW = engine::PropertyId("_OffsetW");
    BaseUIShaderEffect::Init();
}

std::unique_ptr<engine::Material> CircleImage::CreateMaterial() {
    return MakeMaterial("UI/Circle", "Circle");
}

void CircleImage::SetRadius(float value) {
    // A value of 0.8 is stored as 0.708 and -1 as 0. The field is public, and assigning it
    // directly skips both the clamp and MarkDirty.
    m_radius = std::clamp(value, 0.0f, 0.708f);
    MarkDirty();
}

void CircleImage::SetSmooth(float value) {
    m_smooth = std::clamp(value, 0.0f, 0.01f);
    MarkDirty();
}

void CircleImage::OnApply(engine::Material& material) {
    material.Set(m_ID_Radius, m_radius);
    material.Set(m_ID_Smooth, m_smooth);
    // Both values depend on the same flag and must change as a pair: -1 with 1 normally, 1 with 0
    // when inverted.
    material.Set(m_ID_Inversion, m_inversion ? 1.0f : -1.0f);
    material.Set(m_ID_OffsetW, m_inversion ? 0.0f : 1.0f);
}

void CircleImage::Describe(engine::Fields& fields) {
    fields("m_radius", m_radius)("m_smooth", m_smooth)("m_inversion", m_inversion);
}

} // namespace pv
