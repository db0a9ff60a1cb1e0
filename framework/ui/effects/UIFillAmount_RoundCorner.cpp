#include "framework/ui/effects/UIFillAmount_RoundCorner.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIFillAmount_RoundCorner);

namespace {
float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

void UIFillAmount_RoundCorner::Init() {
    m_ID_StartAmount = engine::PropertyId("_StartAmount");
    m_ID_FillAmount = engine::PropertyId("_FillAmount");
    m_ID_FillCenter = engine::PropertyId("_FillCenter");
    m_ID_OuterRadius = engine::PropertyId("_OuterRadius");
    m_ID_InnerRadius = engine::PropertyId("_InnerRadius");
    m_ID_EPS = engine::PropertyId("_EPS");
    BaseUIShaderEffect::Init();
}

std::unique_ptr<engine::Material> UIFillAmount_RoundCorner::CreateMaterial() {
    return MakeMaterial("Game/UI/FillAmount_RoundCorner", "FillAmount_RoundCorner");
}

void UIFillAmount_RoundCorner::Start() {
    GiveMaterial(m_Graphic.Get());
    m_LastPos = transform().position();
}

void UIFillAmount_RoundCorner::OnDestroy() {
    // The animation's kill handler writes into this component: end it while it is still whole.
    StopAllAnimation();
    BaseUIShaderEffect::OnDestroy();
}

void UIFillAmount_RoundCorner::SetStartAmount(float value) {
    _startAmount = Clamp01(value);
    MarkDirty();
}

void UIFillAmount_RoundCorner::SetFillAmount(float value) {
    _fillAmount = Clamp01(value);
    MarkDirty();
}

void UIFillAmount_RoundCorner::SetOuterRadius(float value) {
    _outerRadius = Clamp01(value);
    MarkDirty();
}

void UIFillAmount_RoundCorner::SetInnerRadius(float value) {
    _innerRadius = Clamp01(value);
    MarkDirty();
}

void UIFillAmount_RoundCorner::SetAmount(float start, float fill) {
    _startAmount = Clamp01(start);
    _fillAmount = Clamp01(fill);
    MarkDirty();
}

void UIFillAmount_RoundCorner::SetRadius(float outer, float inner) {
    _outerRadius = Clamp01(outer);
    _innerRadius = Clamp01(inner);
    MarkDirty();
}

void UIFillAmount_RoundCorner::StopAllAnimation() {
    if (engine::Tween* running = tweener.Get()) running->Kill();
    tweener = {};
}

void UIFillAmount_RoundCorner::DOFillAmount(float value) {
    StopAllAnimation();
    fillAmount_backUp = value;
    const float start = _fillAmount;
    engine::Handle<UIFillAmount_RoundCorner> self(this);
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [self, start, value](const float& progress) {
                                                if (!self) return;
                                                self->SetFillAmount(start + (value - start) * progress);
                                            },
                                            1.0f, 0.5f);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback([self, value] {
        if (!self) return;
        self->tweener = {};
        self->SetFillAmount(value);
    }));
    tween.OnKill(engine::TweenCallback([self] {
        if (self) self->SetFillAmount(self->fillAmount_backUp);
    }));
    tweener = engine::Handle<engine::Tween>(&tween);
}

void UIFillAmount_RoundCorner::DoOutRadius(float value) {
    StopAllAnimation();
    outerRadius_backUp = value;
    const float start = _outerRadius;
    engine::Handle<UIFillAmount_RoundCorner> self(this);
    auto& tween = engine::Tweens::To<float>([] { return 0.0f; },
                                            [self, start, value](const float& progress) {
                                                if (!self) return;
                                                self->SetOuterRadius(start + (value - start) * progress);
                                            },
                                            1.0f, 0.25f);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    tween.OnComplete(engine::TweenCallback([self, value] {
        if (!self) return;
        self->tweener = {};
        self->SetOuterRadius(value);
    }));
    tween.OnKill(engine::TweenCallback([self] {
        if (self) self->SetOuterRadius(self->outerRadius_backUp);
    }));
    tweener = engine::Handle<engine::Tween>(&tween);
}

void UIFillAmount_RoundCorner::CheckApply() {
    const glm::vec3 position = transform().position();
    const glm::vec3 moved = position - m_LastPos;
    if (!m_IsDirty && glm::dot(moved, moved) < 1e-10f) return;
    m_IsDirty = false;
    m_LastPos = position;
    Apply();
}

void UIFillAmount_RoundCorner::OnApply(engine::Material& material) {
    engine::ui::Canvas* canvas = m_Graphic->canvas();
    if (!canvas) {
        // Not on a canvas yet: try again before the next draw.
        m_IsDirty = true;
        return;
    }
    engine::ui::Canvas* root = canvas->rootCanvas();
    glm::vec3 center = transform().position();
    if (root) center = glm::vec3(root->transform().worldToLocalMatrix() * glm::vec4(center, 1));
    material.Set(m_ID_StartAmount, _startAmount);
    material.Set(m_ID_FillAmount, _fillAmount);
    material.Set(m_ID_FillCenter, glm::vec4(center, 0));
    material.Set(m_ID_OuterRadius, 0.98f * Clamp01(_outerRadius));
    material.Set(m_ID_InnerRadius, 0.98f * Clamp01(_innerRadius));
    material.Set(m_ID_EPS, _smooth);
}

void UIFillAmount_RoundCorner::Describe(engine::Fields& fields) {
    fields("_startAmount", _startAmount)("_fillAmount", _fillAmount)("_outerRadius", _outerRadius)(
        "_innerRadius", _innerRadius)("_smooth", _smooth);
}

} // namespace pv
