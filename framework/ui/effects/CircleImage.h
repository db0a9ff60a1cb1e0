#pragma once

// CircleImage: shows a graphic through a circle (or, inverted, everything but the circle), with a soft edge.
// Main thread only.

#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

class CircleImage : public BaseUIShaderEffect {
public:
    /// Of the graphic's size; up to 0.708, just past half the diagonal, where the whole square shows.
    float m_radius = 0.495f;
    /// 0 to 0.01.
    float m_smooth = 0.005f;
    bool m_inversion = false;

    float radius() const { return m_radius; }
    void SetRadius(float value);
    float smooth() const { return m_smooth; }
    void SetSmooth(float value);

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    std::unique_ptr<engine::Material> CreateMaterial() override;
    void OnApply(engine::Material& material) override;

private:
    int m_ID_Radius = 0, m_ID_Smooth = 0, m_ID_Inversion = 0, m_ID_OffsetW = 0;
};

} // namespace pv
