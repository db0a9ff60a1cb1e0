/*
 * Switches a graphic between one grey material, shared by all components of this type, and no
 * material of its own. Awake finds the graphic once, Apply reads the flag and sets or clears the
 * material, and OnDisable clears it whatever the flag says.
 */
#include "framework/ui/effects/UIGray.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIGray);

namespace {

engine::Material* SharedGrayMat() {
    static std::unique_ptr<engine::Material> s_SharedGrayMat;
    return SharedEffectMaterial(s_SharedGrayMat, "Game/UI/UIGray");
}

} // namespace

void UIGray::Awake() {
    SharedGrayMat();
    m_Graphic = engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
}

void UIGray::SetUseGray(bool value) {
    if (value == m_UseGray) return;
    m_UseGray = value;
    Apply();
}

// Without a graphic only the flag changes; with `m_UseGray` off, an empty handle takes the grey
// away.
void UIGray::Apply() {
    engine::ui::Graphic* graphic = m_Graphic.Get();
    if (!graphic) return;
    engine::Material* gray = m_UseGray ? SharedGrayMat() : nullptr;
    graphic->material = engine::Handle<engine::Material>(gray);
}

void UIGray::OnDisable() {
    if (engine::ui::Graphic* graphic = m_Graphic.Get()) graphic->material = {};
}

void UIGray::Describe(engine::Fields& fields) {
    fields("m_UseGray", m_UseGray);
}

} // namespace pv
