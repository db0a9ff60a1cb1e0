#pragma once

// UILoadingMask: a wave that rises through a graphic as its amount goes from 0 to 1 (the loading picture fills up).
// UIScanLine: a band of light that sweeps across a graphic as its amount goes from 0 to 1; all scan lines share one
// material, whose look the last one made sets. Both write their amount before the UI camera draws. Main thread only.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

class UILoadingMask : public BaseUIShaderEffect {
public:
    /// The wave's shape across the graphic (its red channel); set on the template.
    engine::Handle<engine::Texture> waveTex;
    /// A material set on the template is copied; without one, one is made.
    engine::Handle<engine::Material> templateMaterial;
    float amount = 0;
    float startAmount = 0.2f;
    float endAmount = 1.3f;

    float Amount() const { return amount; }
    void SetAmount(float value) {
        amount = value;
        MarkDirty();
    }
    /// Replaces the wave, also on a material already made.
    void SetWaveTex(engine::Handle<engine::Texture> texture);

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    void Start() override;
    void AssignMaterial() override {}
    std::unique_ptr<engine::Material> CreateMaterial() override;
    void OnApply(engine::Material& material) override;

private:
    int m_ShaderID_Topmount = 0;
};

class UIScanLine : public BaseUIShaderEffect {
public:
    /// The band's profile along the sweep (its red channel); set on the template.
    engine::Handle<engine::Texture> scanlineLightTex;
    float amount = 0;
    float startAmount = 0;
    float endAmount = 1;
    glm::vec4 color{1, 1, 1, 1};
    /// How many band widths the graphic spans.
    float scale = 1;
    /// How strongly the band lights the graphic.
    float ratio = 1;
    /// The direction of the sweep in the graphic's texture space.
    glm::vec2 dir{1, 0};

    float Amount() const { return amount; }
    void SetAmount(float value) {
        amount = value;
        MarkDirty();
    }

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    void Start() override;
    void AssignMaterial() override {}
    bool CanCreateNewMaterial() const override { return false; }
    std::unique_ptr<engine::Material> CreateMaterial() override { return nullptr; }
    void OnApply(engine::Material& material) override;

private:
    int m_ShaderID_ScanlineAmount = 0;
};

} // namespace pv
