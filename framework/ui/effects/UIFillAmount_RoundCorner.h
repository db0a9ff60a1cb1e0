#pragma once

// UIFillAmount_RoundCorner: a ring (or disc) filled clockwise from the top over a part of the turn, with a smooth
// edge and rounded ends; colour blocks show their progress with it. It replaces its graphic's quad with the ring's
// own triangles, drawn by the shape shader that every image shares, so that a strip of rings batches with the
// discs around them. Main thread only.

#include "engine/core/Handle.h"
#include "engine/motion/Tween.h"
#include "engine/ui/Graphic.h"
#include "framework/ui/effects/BaseUIShaderEffect.h"

namespace pv {

class UIFillAmount_RoundCorner : public BaseUIShaderEffect, public engine::ui::IMeshModifier {
public:
    float _startAmount = 0;
    float _fillAmount = 1;
    float _outerRadius = 1;
    float _innerRadius = 1;
    /// The edge's softness, as a share of half the graphic's size.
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
    /// The ring over the rectangle of the graphic's quad, with the quad's colour and texture coordinates.
    void ModifyMesh(engine::Mesh& mesh) override;

protected:
    void OnDestroy() override;
    bool CanCreateNewMaterial() const override { return false; }
    void AssignMaterial() override {}
    std::unique_ptr<engine::Material> CreateMaterial() override { return nullptr; }
    void OnApply(engine::Material&) override {}

private:
    /// The ring changed: its graphic makes its mesh anew.
    void Changed();

    float fillAmount_backUp = 0;
    float outerRadius_backUp = 0;
    engine::Handle<engine::Tween> tweener;
};

} // namespace pv
