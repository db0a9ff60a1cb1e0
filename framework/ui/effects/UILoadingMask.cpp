/*
 * Drives two shader effects from an `amount`: Init resolves the property id and sets the textures
 * and fixed values, Start hands the material to the graphic, and OnApply maps the amount into the
 * range from `startAmount` to `endAmount`. The loading mask works on a material made for it, while
 * the scan lines draw with one kept at file level.
 */
#include "framework/ui/effects/UILoadingMask.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UILoadingMask);
ENGINE_REGISTER_CLASS(engine::Component, UIScanLine);

// Loading mask ------------------------------------------------------------------------------------------------------

void UILoadingMask::Init() {
    m_ShaderID_Topmount = engine::PropertyId("_Top");
    BaseUIShaderEffect::Init();
    // The base's Init has to come first, since `m_Material` is read right after it. `_Top` is also
    // the property OnApply writes, so 0.5 holds only until that write.
    if (engine::Material* material = m_Material.Get()) {
        if (waveTex) material->SetTexture("_MaskTex", engine::TextureRef(waveTex.Get()));
        material->SetFloat("_Top", 0.5f);
        material->SetFloat("_Down", 0.43f);
    }
}

void UILoadingMask::SetWaveTex(engine::Handle<engine::Texture> texture) {
    waveTex = std::move(texture);
    if (engine::Material* material = m_Material.Get(); material && waveTex)
        material->SetTexture("_MaskTex", engine::TextureRef(waveTex.Get()));
}

std::unique_ptr<engine::Material> UILoadingMask::CreateMaterial() {
    // A copy, so that this mask's values are not written into the preset itself.
    if (engine::Material* preset = templateMaterial.Get()) return preset->Copy();
    return MakeMaterial("KxShader/ClampMask_V_Reverse_Corner", "ClampMask_V_Reverse_Corner");
}

void UILoadingMask::Start() {
    GiveMaterial(m_Graphic.Get());
    MarkDirty();
}

void UILoadingMask::OnApply(engine::Material& material) {
    // With the default ends, an amount of 0.5 gives 0.2 + 1.1 * 0.5 = 0.75; the amount is not
    // clamped here.
    material.Set(m_ShaderID_Topmount, startAmount + (endAmount - startAmount) * amount);
}

void UILoadingMask::Describe(engine::Fields& fields) {
    // The template is stored under the key `m_Material`, though the member of that name is the
    // material in use.
    fields("waveTex", waveTex)("m_Material", templateMaterial)("amount", amount)("startAmount",
                                                                                 startAmount)("endAmount", endAmount);
}

// Scan line ---------------------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<engine::Material> s_ScanlineMaterial;
} // namespace

void UIScanLine::Init() {
    m_ShaderID_ScanlineAmount = engine::PropertyId("_ScanlineSpeed");
    BaseUIShaderEffect::Init();
    engine::Material* shared = SharedEffectMaterial(s_ScanlineMaterial, "KXShader/Scanline");
    UseSharedMaterial(shared);
    // A scan line without a light texture leaves the shared look as it is.
    if (shared && scanlineLightTex) {
        shared->SetTexture("_LightTex", engine::TextureRef(scanlineLightTex.Get()));
        shared->SetColor("_ScanlineColor", color);
        shared->SetFloat("_ScanScale", scale);
        shared->SetFloat("_ScanRaio", ratio);
        shared->SetVector("_GradientDirection", glm::vec4(dir.x, dir.y, 0, 0));
    }
}

void UIScanLine::Start() {
    GiveMaterial(m_Graphic.Get());
    MarkDirty();
}

void UIScanLine::OnApply(engine::Material& material) {
    material.Set(m_ShaderID_ScanlineAmount, startAmount + (endAmount - startAmount) * amount);
}

void UIScanLine::Describe(engine::Fields& fields) {
    fields("scanlineLightTex", scanlineLightTex)("amount", amount)("startAmount", startAmount)("endAmount", endAmount)(
        "color", color)("scale", scale)("ratio", ratio)("dir", dir);
}

} // namespace pv
