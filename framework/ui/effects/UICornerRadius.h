#pragma once

// Rounded corners for UI graphics. UICornerRadius also draws an outline, a circular mask and colour replacement,
// and can share its material with child graphics; UICornerRadius_Rectangle is the lean form for pictures in frames
// of any shape. Both crop a texture of another shape to fill the graphic (AdaptTextureSize). Main thread only.

#include <vector>

#include <glm/vec4.hpp>

#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

/// Which corners are rounded; all of them unless `enable` is set.
struct CornerPosInfo {
    bool enable = false;
    bool bottomLeft = true, topLeft = true, topRight = true, bottomRight = true;
    void Describe(engine::Fields& fields);
};

/// Shared by both corner effects: corners, smoothing, aspect and the texture's scale and offset.
class CornerEffectBase : public BaseUIShaderEffect, public ITextureSizeAdaptor {
public:
    float cornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float value);
    float smooth() const { return _smooth; }
    void SetSmooth(float value);
    bool cornerPos_enable() const { return _cornerPosInfo.enable; }
    void SetCornerPos_enable(bool value);
    bool cornerPos_bottomLeft() const { return _cornerPosInfo.bottomLeft; }
    void SetCornerPos_bottomLeft(bool value);
    bool cornerPos_topLeft() const { return _cornerPosInfo.topLeft; }
    void SetCornerPos_topLeft(bool value);
    bool cornerPos_topRight() const { return _cornerPosInfo.topRight; }
    void SetCornerPos_topRight(bool value);
    bool cornerPos_bottomRight() const { return _cornerPosInfo.bottomRight; }
    void SetCornerPos_bottomRight(bool value);

    /// Scale x, scale y, offset x, offset y of the texture; a value within 1e-10 of the current one changes nothing.
    void SetTexSampleST(const glm::vec4& st);
    glm::vec4 GetTexSampleST() const { return m_TexSampleST; }

    float _cornerRadius;
    float _smooth = 0;
    CornerPosInfo _cornerPosInfo;

    void Describe(engine::Fields& fields) override;

protected:
    explicit CornerEffectBase(float defaultRadius) : _cornerRadius(defaultRadius) {}
    void Start() override;
    void CheckApply() override;
    /// Child graphics first (UICornerRadius), then the parameters, then the texture's scale and offset.
    virtual void ApplyChildTargets() {}
    void OnApply(engine::Material& material) override;
    /// The corner radius, smoothing, aspect and corner mask.
    void WriteCorners(engine::Material& material) const;

    glm::vec4 m_TexSampleST{1, 1, 0, 0};
    bool m_IsTexSampleSTDirty = true;
    int m_ID_CornerRadius = 0, m_ID_CornerSmooth = 0, m_ID_Aspect = 0, m_ID_CornerMaskValue = 0, m_ID_TexSampleST = 0;

    void Init() override;
};

class UICornerRadius : public CornerEffectBase, public UIColorReplacement::IOtherColorReplacement {
public:
    struct OutlineInfo {
        bool enable = false;
        float size = 0.05f;
        glm::vec4 color{0, 0, 0, 1};
        void Describe(engine::Fields& fields);
    };
    struct MaskInfo {
        bool enable = false;
        float amount = 0.5f;
        float smooth = 0.03f;
        glm::vec4 color{1, 1, 1, 1};
        void Describe(engine::Fields& fields);
    };
    struct ColorReplacementInfo {
        bool enable = false;
        engine::Handle<engine::Texture> texture;
        void Describe(engine::Fields& fields);
    };

    UICornerRadius() : CornerEffectBase(0.1f) {}

    float innerSize() const { return _innerSize; }
    void SetInnerSize(float value);
    bool outline_enable() const { return _outline.enable; }
    void SetOutline_enable(bool value);
    float outline_size() const { return _outline.size; }
    void SetOutline_size(float value);
    glm::vec4 outline_color() const { return _outline.color; }
    void SetOutline_color(const glm::vec4& value);
    bool mask_enable() const { return _maskInfo.enable; }
    void SetMask_enable(bool value);
    float mask_amount() const { return _maskInfo.amount; }
    void SetMask_amount(float value);
    float mask_amooth() const { return _maskInfo.smooth; }
    void SetMask_amooth(float value);
    glm::vec4 mask_color() const { return _maskInfo.color; }
    void SetMask_color(const glm::vec4& value);

    bool replacementEnable() const override { return _colorReplacementInfo.enable; }
    void SetReplacementEnable(bool value) override;
    engine::Texture* colorReplacementTex() const override { return _colorReplacementInfo.texture.Get(); }
    void SetColorReplacementTex(engine::Texture* texture) override;
    void ApplyImmediate() override { BaseUIShaderEffect::ApplyImmediate(); }

    /// Crops to a centred square, whatever the graphic's shape and the style.
    void AdaptTextureSize(int texWidth, int texHeight, TextureSizeAdaptStyle adaptStyle) override;

    float _innerSize = 0;
    OutlineInfo _outline;
    MaskInfo _maskInfo;
    ColorReplacementInfo _colorReplacementInfo;
    /// Further graphics that draw with the same material.
    std::vector<engine::Handle<engine::ui::Graphic>> _applyToChildTargets;

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    std::unique_ptr<engine::Material> CreateMaterial() override;
    void ApplyChildTargets() override;
    void OnApply(engine::Material& material) override;
    void RestoreMaterials() override;

private:
    bool m_IsApplyToChildsDirty = true;
    int m_ID_InnerSize = 0, m_ID_OutlineSize = 0, m_ID_OutlineColor = 0, m_ID_MaskAmount = 0, m_ID_MaskSmooth = 0,
        m_ID_MaskColor = 0, m_ID_ColorReplacementTex = 0;
};

class UICornerRadius_Rectangle : public CornerEffectBase {
public:
    UICornerRadius_Rectangle() : CornerEffectBase(0.028f) {}

    /// Crops along the axis where the texture is relatively longer; `Top` and `Bottom` keep that edge of a tall
    /// texture, wide ones are always centred.
    void AdaptTextureSize(int texWidth, int texHeight, TextureSizeAdaptStyle adaptStyle) override;

protected:
    std::unique_ptr<engine::Material> CreateMaterial() override;
};

} // namespace pv
