/*
 * Runs the life of a shader effect: set-up once, a subscription to the UI camera while enabled,
 * and a parameter write when the dirty flag is set. Awake or ApplyImmediate leads through
 * CheckInit to Init, which makes the material and hands it to the graphic. From then on the
 * pre-render callback calls CheckApply, which clears the flag and lets the subclass write in
 * OnApply. UIColorReplacement is such a subclass, but it steps back and forwards its accessors
 * when another component on the object does colour replacement.
 */
#include "framework/ui/effects/BaseUIShaderEffect.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/effects/UICamera.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIColorReplacement);

void BaseUIShaderEffect::CheckInit() {
    if (m_IsInit) return;
    // Set before the virtual Init runs, so a nested CheckInit returns at once. It also means that
    // a set-up which produced no material is not repeated by later calls.
    m_IsInit = true;
    Init();
}

void BaseUIShaderEffect::Init() {
    m_Graphic = engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
    // When a subclass declines, m_Material stays empty unless it shares one, and then neither
    // GiveMaterial nor Apply does anything.
    if (CanCreateNewMaterial()) {
        m_OwnedMaterial = CreateMaterial();
        if (m_OwnedMaterial) m_Material = engine::Handle<engine::Material>(m_OwnedMaterial.get());
    }
    AssignMaterial();
}

void BaseUIShaderEffect::AssignMaterial() {
    GiveMaterial(m_Graphic.Get());
}

void BaseUIShaderEffect::GiveMaterial(engine::ui::Graphic* target) const {
    if (target && m_Material) target->material = m_Material;
}

void BaseUIShaderEffect::TakeBackMaterial(engine::ui::Graphic* target) const {
    // A graphic that was given another material in the meantime keeps it; only this effect's own
    // material is taken off.
    if (target && m_Material && target->material.Get() == m_Material.Get()) target->material = {};
}

void BaseUIShaderEffect::RestoreMaterials() {
    TakeBackMaterial(m_Graphic.Get());
}

void BaseUIShaderEffect::Start() {
    m_IsDirty = true;
    CheckApply();
}

void BaseUIShaderEffect::OnEnable() {
    Register();
}

void BaseUIShaderEffect::OnDisable() {
    Unregister();
}

void BaseUIShaderEffect::OnDestroy() {
    Unregister();
    // Must come before the material is released: TakeBackMaterial recognises the graphics to reset
    // by comparing their material with m_Material.
    RestoreMaterials();
    m_OwnedMaterial.reset();
    m_Material = {};
}

void BaseUIShaderEffect::Register() {
    if (m_Registered) return;
    // Without a UI camera nothing is subscribed, and the next attempt comes with the next
    // OnEnable.
    UICamera* camera = UICamera::Main();
    if (!camera) return;
    camera->onPreRenderCallback.Add({this, &BaseUIShaderEffect::OnUIPreRenderCallback});
    // Remembers which camera took the callback, because Main() may return a different one by the
    // time Unregister runs.
    m_Registered = engine::Handle<UICamera>(camera);
}

void BaseUIShaderEffect::Unregister() {
    if (UICamera* camera = m_Registered.Get())
        camera->onPreRenderCallback.Remove({this, &BaseUIShaderEffect::OnUIPreRenderCallback});
    m_Registered = {};
}

void BaseUIShaderEffect::OnUIPreRenderCallback(UICamera&) {
    CheckApply();
}

void BaseUIShaderEffect::ApplyImmediate() {
    // Callers may get here before Awake, so the material has to be made first. Marking dirty then
    // forces a write even when no setter was called.
    CheckInit();
    MarkDirty();
    CheckApply();
}

void BaseUIShaderEffect::CheckApply() {
    if (!m_IsDirty) return;
    // Cleared before the write, so a MarkDirty made during OnApply is kept for the next pass.
    m_IsDirty = false;
    Apply();
}

void BaseUIShaderEffect::Apply() {
    engine::Material* material = m_Material.Get();
    if (material && m_Graphic) OnApply(*material);
}

std::unique_ptr<engine::Material> BaseUIShaderEffect::MakeMaterial(std::string_view shader, std::string_view name) {
    if (!engine::Renderer::Exists()) return nullptr;
    auto material = engine::Material::Create(shader, std::string(name));
    return material;
}

engine::Material* SharedEffectMaterial(std::unique_ptr<engine::Material>& slot, std::string_view shader) {
    if (!engine::Renderer::Exists()) return nullptr;
    // A renderer made anew (a fresh game in a test) has shaders of its own: the old material would point at a dead one.
    engine::Shader* current = engine::Renderer::Instance().Shaders().Find(shader);
    if (!current) return nullptr;
    // Replacing the slot destroys the previous material, so a raw pointer from an earlier call
    // must not be kept across a change of renderer.
    if (!slot || &slot->GetShader() != current) slot = engine::Material::Create(current);
    return slot.get();
}

glm::vec4 ShaderAspect(const engine::Component& component) {
    float aspect = 1;
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&component.transform())) {
        const engine::ui::Rect r = rect->rect();
        const glm::vec3 scale = rect->lossyScale();
        const float denominator = scale.y * r.height;
        // A 200 by 100 rectangle at scale (1, 1) has aspect 2 and yields (2, 0.5, 1, 1); at scale
        // (2, 1) it has aspect 4 and yields (4, 0.25, 1, 1).
        if (denominator != 0) aspect = scale.x * r.width / denominator;
    }
    return {aspect, aspect != 0 ? 1 / aspect : 0.0f, 1, 1};
}

// Colour replacement ----------------------------------------------------------------------------------------------

UIColorReplacement::IOtherColorReplacement* UIColorReplacement::Other() const {
    for (auto* other : gameObject().GetComponents<IOtherColorReplacement>())
        if (other) return other;
    return nullptr;
}

void UIColorReplacement::Init() {
    m_ShaderID_ColorReplacementTex = engine::PropertyId("_ColorReplacementTex");
    BaseUIShaderEffect::Init();
}

std::unique_ptr<engine::Material> UIColorReplacement::CreateMaterial() {
    return MakeMaterial("Game/UI/UIColorReplacement", "UIColorReplacement");
}

bool UIColorReplacement::replacementEnable() const {
    // The other component's state wins here and in the three accessors below. This component's own
    // fields are then neither read nor changed.
    if (IOtherColorReplacement* other = Other()) return other->replacementEnable();
    return _Enable;
}

void UIColorReplacement::SetReplacementEnable(bool value) {
    if (IOtherColorReplacement* other = Other()) return other->SetReplacementEnable(value);
    _Enable = value;
    MarkDirty();
}

engine::Texture* UIColorReplacement::colorReplacementTex() const {
    if (IOtherColorReplacement* other = Other()) return other->colorReplacementTex();
    return _ColorReplacementTex.Get();
}

void UIColorReplacement::SetColorReplacementTex(engine::Texture* texture) {
    if (IOtherColorReplacement* other = Other()) return other->SetColorReplacementTex(texture);
    _ColorReplacementTex = engine::Handle<engine::Texture>(texture);
    MarkDirty();
}

void UIColorReplacement::OnApply(engine::Material& material) {
    if (_Enable) {
        material.Set(m_ShaderID_ColorReplacementTex, engine::TextureRef(_ColorReplacementTex.Get()));
        material.EnableKeyword("USE_COLOR_REPLACEMENT");
    } else {
        // Only the keyword is switched off; the texture set earlier stays in the material.
        material.DisableKeyword("USE_COLOR_REPLACEMENT");
    }
}

void UIColorReplacement::Describe(engine::Fields& fields) {
    fields("_Enable", _Enable)("_ColorReplacementTex", _ColorReplacementTex);
}

} // namespace pv
