#pragma once

// UIFillAmount_RoundCorner: a ring (or disc) filled clockwise from the top over a part of the turn, with a smooth
// edge; colour blocks show their progress with it. Besides the parameter changes, a move of the object rewrites
// the fill centre before the next draw. Main thread only.

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

class UIFillAmount_RoundCorner : public BaseUIShaderEffect {
public:
    float _startAmount = 0;
    float _fillAmount = 1;
    float _outerRadius = 1;
    float _innerRadius = 1;
    float _smooth = 0.02f;

    float startAmount() const { return _startAmount; }
    void SetStartAmount(float value);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float value);
    float outerRadius() const { return _outerRadius; }
    void SetOuterRadius(float value);
    float innerRadius() const { return _innerRadius; }
    void SetInnerRadius(float value);
    /// Both clamped to 0..1.
    void SetAmount(float start, float fill);
    void SetRadius(float outer, float inner);

    /// Animates the fill amount to `value` over 0.5 s; an animation still running (of either kind) first ends at
    /// its own target.
    void DOFillAmount(float value);
    /// The same for the outer radius, over 0.25 s.
    void DoOutRadius(float value);
    void StopAllAnimation();

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    void Start() override;
    void OnDestroy() override;
    void AssignMaterial() override {}
    std::unique_ptr<engine::Material> CreateMaterial() override;
    void CheckApply() override;
    void OnApply(engine::Material& material) override;

private:
    int m_ID_StartAmount = 0, m_ID_FillAmount = 0, m_ID_FillCenter = 0, m_ID_OuterRadius = 0, m_ID_InnerRadius = 0,
        m_ID_EPS = 0;
    glm::vec3 m_LastPos{0};
    float fillAmount_backUp = 0;
    float outerRadius_backUp = 0;
    engine::Handle<engine::Tween> tweener;
};

} // namespace pv
