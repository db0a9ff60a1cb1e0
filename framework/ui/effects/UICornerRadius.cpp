/*
 * Holds the corner settings, turns them into shader parameters and keywords, and works out how a
 * texture is cropped to fill its graphic. CornerEffectBase does the shared part and extends the
 * base class's dirty check with a second flag for the texture's scale and offset. Setters store a
 * value and mark it, and CheckApply later writes what is marked. UICornerRadius adds its outline,
 * mask and colour replacement in OnApply and passes its material to child graphics.
 * UICornerRadius_Rectangle reuses the shared write and differs in its shader, default radius and
 * cropping.
 */
#include "framework/ui/effects/UICornerRadius.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UICornerRadius);
ENGINE_REGISTER_CLASS(engine::Component, UICornerRadius_Rectangle);

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

bool Differs(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = a - b;
    // This is the squared distance, so the threshold is a distance of 0.00001. A change of 0.001
    // in one component gives 0.000001 and counts; a change of 0.000001 does not.
    return glm::dot(d, d) >= 1e-10f;
}

} // namespace

void CornerPosInfo::Describe(engine::Fields& fields) {
    fields("enable", enable)("bottomLeft", bottomLeft)("topLeft", topLeft)("topRight", topRight)("bottomRight",
                                                                                                 bottomRight);
}

// Shared corner settings -----------------------------------------------------------------------------------------

void CornerEffectBase::Init() {
    // The ids stay 0 until this runs, so it has to precede the first parameter write.
    m_ID_CornerRadius = engine::PropertyId("_CornerRadius");
    m_ID_CornerSmooth = engine::PropertyId("_CornerSmooth");
    m_ID_Aspect = engine::PropertyId("_Aspect");
    m_ID_CornerMaskValue = engine::PropertyId("_CornerMaskValue");
    m_ID_TexSampleST = engine::PropertyId("_TexSampleST");
    BaseUIShaderEffect::Init();
}

void CornerEffectBase::SetCornerRadius(float value) {
    // Values outside 0 to 1 are pulled to the nearer end, so 1.5 becomes 1. Assigning the public
    // field directly bypasses this and MarkDirty.
    _cornerRadius = Clamp01(value);
    MarkDirty();
}

void CornerEffectBase::SetSmooth(float value) {
    _smooth = Clamp01(value);
    MarkDirty();
}

void CornerEffectBase::SetCornerPos_enable(bool value) {
    _cornerPosInfo.enable = value;
    MarkDirty();
}

void CornerEffectBase::SetCornerPos_bottomLeft(bool value) {
    // Like the other corner flags, this one reaches the shader only while `enable` is set.
    _cornerPosInfo.bottomLeft = value;
    MarkDirty();
}

void CornerEffectBase::SetCornerPos_topLeft(bool value) {
    _cornerPosInfo.topLeft = value;
    MarkDirty();
}

void CornerEffectBase::SetCornerPos_topRight(bool value) {
    _cornerPosInfo.topRight = value;
    MarkDirty();
}

void CornerEffectBase::SetCornerPos_bottomRight(bool value) {
    _cornerPosInfo.bottomRight = value;
    MarkDirty();
}

void CornerEffectBase::SetTexSampleST(const glm::vec4& st) {
    if (!Differs(st, m_TexSampleST)) return;
    m_TexSampleST = st;
    // A flag of its own lets a new crop be written without rewriting the other parameters.
    m_IsTexSampleSTDirty = true;
}

void CornerEffectBase::Start() {
    m_IsDirty = true;
    // The base class's Start knows only m_IsDirty, so this override marks the crop too and both
    // groups are written at the start.
    m_IsTexSampleSTDirty = true;
    CheckApply();
}

void CornerEffectBase::CheckApply() {
    ApplyChildTargets();
    if (m_IsDirty) {
        // As in the base class, the flag goes down before the write, so a change made during it is
        // not lost. It goes down even if Apply finds no material or graphic.
        m_IsDirty = false;
        Apply();
    }
    if (m_IsTexSampleSTDirty) {
        m_IsTexSampleSTDirty = false;
        // The crop does not pass through Apply, so it repeats Apply's test for a material and a
        // graphic.
        if (engine::Material* material = m_Material.Get(); material && m_Graphic)
            material->Set(m_ID_TexSampleST, m_TexSampleST);
    }
}

void CornerEffectBase::OnApply(engine::Material& material) {
    WriteCorners(material);
}

void CornerEffectBase::WriteCorners(engine::Material& material) const {
    material.Set(m_ID_CornerRadius, _cornerRadius);
    material.Set(m_ID_CornerSmooth, _smooth);
    // The aspect is measured at this moment; a rectangle resized later is measured again at the
    // next write of the parameters.
    material.Set(m_ID_Aspect, ShaderAspect(*this));
    if (_cornerPosInfo.enable) {
        material.EnableKeyword("USE_CORNER_MASK");
        auto flag = [](bool on) { return on ? 1.0f : 0.0f; };
        // The component order is bottom left, top left, top right, bottom right. Rounding only the
        // top corners gives (0, 1, 1, 0).
        material.Set(m_ID_CornerMaskValue, glm::vec4(flag(_cornerPosInfo.bottomLeft), flag(_cornerPosInfo.topLeft),
                                                     flag(_cornerPosInfo.topRight), flag(_cornerPosInfo.bottomRight)));
    } else {
        material.DisableKeyword("USE_CORNER_MASK");
    }
}

void CornerEffectBase::Describe(engine::Fields& fields) {
    fields("_cornerRadius", _cornerRadius)("_smooth", _smooth)("_cornerPosInfo", _cornerPosInfo);
}

// UICornerRadius ------------------------------------------------------------------------------------------------

void UICornerRadius::OutlineInfo::Describe(engine::Fields& fields) {
    fields("enable", enable)("size", size)("color", color);
}

void UICornerRadius::MaskInfo::Describe(engine::Fields& fields) {
    fields("enable", enable)("amount", amount)("smooth", smooth)("color", color);
}

void UICornerRadius::ColorReplacementInfo::Describe(engine::Fields& fields) {
    fields("enable", enable)("texture", texture);
}

void UICornerRadius::Init() {
    m_ID_InnerSize = engine::PropertyId("_InnerSize");
    m_ID_OutlineSize = engine::PropertyId("_OutlineSize");
    m_ID_OutlineColor = engine::PropertyId("_OutlineColor");
    m_ID_MaskAmount = engine::PropertyId("_MaskAmount");
    m_ID_MaskSmooth = engine::PropertyId("_MaskSmooth");
    m_ID_MaskColor = engine::PropertyId("_MaskColor");
    m_ID_ColorReplacementTex = engine::PropertyId("_ColorReplacementTex");
    CornerEffectBase::Init();
}

std::unique_ptr<engine::Material> UICornerRadius::CreateMaterial() {
    return MakeMaterial("Game/UI/UICornerRadius", "UICornerRadius");
}

void UICornerRadius::SetInnerSize(float value) {
    // Limited to 0.5 rather than 1, unlike the other sizes here.
    _innerSize = std::clamp(value, 0.0f, 0.5f);
    MarkDirty();
}

void UICornerRadius::SetOutline_enable(bool value) {
    _outline.enable = value;
    MarkDirty();
}

void UICornerRadius::SetOutline_size(float value) {
    _outline.size = Clamp01(value);
    MarkDirty();
}

void UICornerRadius::SetOutline_color(const glm::vec4& value) {
    _outline.color = value;
    MarkDirty();
}

void UICornerRadius::SetMask_enable(bool value) {
    _maskInfo.enable = value;
    MarkDirty();
}

void UICornerRadius::SetMask_amount(float value) {
    _maskInfo.amount = Clamp01(value);
    MarkDirty();
}

void UICornerRadius::SetMask_amooth(float value) {
    _maskInfo.smooth = Clamp01(value);
    MarkDirty();
}

void UICornerRadius::SetMask_color(const glm::vec4& value) {
    _maskInfo.color = value;
    MarkDirty();
}

void UICornerRadius::SetReplacementEnable(bool value) {
    // Also reached from a UIColorReplacement on the same object, which forwards to the first
    // component offering this interface.
    _colorReplacementInfo.enable = value;
    MarkDirty();
}

void UICornerRadius::SetColorReplacementTex(engine::Texture* texture) {
    _colorReplacementInfo.texture = engine::Handle<engine::Texture>(texture);
    MarkDirty();
}

void UICornerRadius::ApplyChildTargets() {
    if (!m_IsApplyToChildsDirty) return;
    // The flag starts true and goes down on the first pass, so the later passes before each draw
    // do not walk the list again.
    m_IsApplyToChildsDirty = false;
    for (const auto& child : _applyToChildTargets)
        GiveMaterial(child.Get());
}

void UICornerRadius::OnApply(engine::Material& material) {
    // This override replaces the shared OnApply, so it has to write the corners itself.
    WriteCorners(material);
    material.Set(m_ID_InnerSize, _innerSize);
    // Values of a feature that is off are not written. They need no flag of their own, since
    // switching the feature on marks the effect dirty and this whole method runs again.
    if (_outline.enable) {
        material.EnableKeyword("USE_OUTLINE");
        material.Set(m_ID_OutlineSize, _outline.size);
        material.Set(m_ID_OutlineColor, _outline.color);
    } else {
        material.DisableKeyword("USE_OUTLINE");
    }
    if (_maskInfo.enable) {
        material.EnableKeyword("USE_CIRCLE_MASK");
        material.Set(m_ID_MaskAmount, _maskInfo.amount);
        material.Set(m_ID_MaskSmooth, _maskInfo.smooth);
        material.Set(m_ID_MaskColor, _maskInfo.color);
    } else {
        material.DisableKeyword("USE_CIRCLE_MASK");
    }
    // Here the colour replacement is drawn by this effect's own material, which is why a
    // UIColorReplacement beside it makes none.
    if (_colorReplacementInfo.enable) {
        material.Set(m_ID_ColorReplacementTex, engine::TextureRef(_colorReplacementInfo.texture.Get()));
        material.EnableKeyword("USE_COLOR_REPLACEMENT");
    } else {
        material.DisableKeyword("USE_COLOR_REPLACEMENT");
    }
}

void UICornerRadius::RestoreMaterials() {
    // The effect's own graphic goes first, then the children. A child that has since been given
    // another material keeps it.
    CornerEffectBase::RestoreMaterials();
    for (const auto& child : _applyToChildTargets)
        TakeBackMaterial(child.Get());
}

void UICornerRadius::AdaptTextureSize(int texWidth, int texHeight, TextureSizeAdaptStyle) {
    const float w = static_cast<float>(texWidth), h = static_cast<float>(texHeight);
    // Starts as the whole texture, which is what square or non-positive sizes keep. A 100 by 200
    // texture gives (1, 0.5, 0, 0.25), the middle half of its height; a 200 by 100 one gives (0.5,
    // 1, 0.25, 0), the middle half of its width.
    glm::vec4 st{1, 1, 0, 0};
    if (texWidth > 0 && texHeight > 0 && texWidth < texHeight)
        st = {1, w / h, 0, (1 - w / h) / 2};
    else if (texWidth > 0 && texHeight > 0 && texWidth > texHeight)
        st = {h / w, 1, (1 - h / w) / 2, 0};
    SetTexSampleST(st);
}

void UICornerRadius::Describe(engine::Fields& fields) {
    CornerEffectBase::Describe(fields);
    fields("_innerSize", _innerSize)("_outline", _outline)("_maskInfo", _maskInfo)(
        "_colorReplacementInfo", _colorReplacementInfo)("_applyToChildTargets", _applyToChildTargets);
}

// UICornerRadius_Rectangle --------------------------------------------------------------------------------------

std::unique_ptr<engine::Material> UICornerRadius_Rectangle::CreateMaterial() {
    return MakeMaterial("Game/UI/UICornerRadius_Rectangle", "UICornerRadius_Rectangle");
}

void UICornerRadius_Rectangle::AdaptTextureSize(int texWidth, int texHeight, TextureSizeAdaptStyle adaptStyle) {
    float w = 0, h = 0;
    // The size is read now, so a crop chosen for one shape stays until this is called again.
    // Without a RectTransform both sizes stay 0 and the whole texture is used.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform())) {
        w = rect->rect().width;
        h = rect->rect().height;
    }
    glm::vec4 st{1, 1, 0, 0};
    // The sizes serve as divisors below, directly or through the ratios, so a zero in one of them
    // leaves the texture uncropped.
    if (h != 0 && texWidth != 0 && texHeight != 0 && w != 0) {
        const float t = static_cast<float>(texWidth) / static_cast<float>(texHeight);
        const float r = w / h;
        if (t < r) {
            // The texture is relatively taller than the graphic, so its full width shows and only
            // the share k of its height. A 100 by 100 texture in a 200 by 100 graphic has t = 1
            // and r = 2, hence k = 0.5.
            const float k = t / r;
            switch (adaptStyle) {
            case TextureSizeAdaptStyle::Top:
                // The offset skips the lower part: with k = 0.5 the visible range runs from 0.5 to
                // 1.
                st = {1, k, 0, 1 - k};
                break;
            case TextureSizeAdaptStyle::Bottom:
                st = {1, k, 0, 0};
                break;
            default:
                // Center, and a value outside the enum, split the cut evenly: k = 0.5 leaves 0.25
                // off at both ends.
                st = {1, k, 0, (1 - k) / 2};
                break;
            }
        } else if (t > r) {
            // The texture is relatively wider, so the ratio is turned over to stay below 1. A 400
            // by 100 texture in a 200 by 100 graphic gives k = 2 / 4 = 0.5 and a horizontal offset
            // of 0.25.
            const float k = r / t;
            st = {k, 1, (1 - k) / 2, 0};
        }
    }
    // Reached with equal ratios as well, where the full texture replaces a crop left from an
    // earlier one.
    SetTexSampleST(st);
}

} // namespace pv
