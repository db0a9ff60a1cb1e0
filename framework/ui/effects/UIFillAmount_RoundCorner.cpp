#include "framework/ui/effects/UIFillAmount_RoundCorner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, UIFillAmount_RoundCorner);

namespace {
float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

void UIFillAmount_RoundCorner::OnDestroy() {
    // The animation's kill handler writes into this component: end it while it is still whole.
    StopAllAnimation();
    BaseUIShaderEffect::OnDestroy();
}

void UIFillAmount_RoundCorner::SetStartAmount(float value) {
    _startAmount = Clamp01(value);
    Changed();
}

void UIFillAmount_RoundCorner::SetFillAmount(float value) {
    _fillAmount = Clamp01(value);
    Changed();
}

void UIFillAmount_RoundCorner::SetOuterRadius(float value) {
    _outerRadius = Clamp01(value);
    Changed();
}

void UIFillAmount_RoundCorner::SetInnerRadius(float value) {
    _innerRadius = Clamp01(value);
    Changed();
}

void UIFillAmount_RoundCorner::SetAmount(float start, float fill) {
    _startAmount = Clamp01(start);
    _fillAmount = Clamp01(fill);
    Changed();
}

void UIFillAmount_RoundCorner::SetRadius(float outer, float inner) {
    _outerRadius = Clamp01(outer);
    _innerRadius = Clamp01(inner);
    Changed();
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

void UIFillAmount_RoundCorner::Changed() {
    MarkDirty();
    if (auto* graphic = GetComponent<engine::ui::Graphic>()) graphic->SetVerticesDirty();
}

void UIFillAmount_RoundCorner::ModifyMesh(engine::Mesh& mesh) {
    if (mesh.vertices.size() < 4) return;
    // The graphic's own quad: its lowest and highest corners give the rectangle and the texture across it.
    const auto sum = [](const engine::Vertex& v) { return v.position.x + v.position.y; };
    const engine::Vertex low = *std::ranges::min_element(mesh.vertices, {}, sum);
    const engine::Vertex high = *std::ranges::max_element(mesh.vertices, {}, sum);
    mesh.Clear();
    const glm::vec2 centre = (glm::vec2(low.position) + glm::vec2(high.position)) * 0.5f;
    const glm::vec2 half = (glm::vec2(high.position) - glm::vec2(low.position)) * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    // Radii and distances below are shares of half the graphic, as the edge's softness is.
    const float unit = std::min(half.x, half.y);
    const float outer = 0.98f * Clamp01(_outerRadius);
    const float inner = outer * (1 - 0.98f * Clamp01(_innerRadius));
    const float eps = std::max(_smooth, 1.0e-4f);
    const float mid = (outer + inner) * 0.5f, halfWidth = (outer - inner) * 0.5f;
    const float fill = Clamp01(_fillAmount), from = _startAmount - std::floor(_startAmount);

    // A point of the ring (p across the graphic, -1 to 1) with the distance-field inputs of the shape shader: `q`
    // from the centre of a circle of `radius`, an edge of `softness` (negative: the circle's outside is kept).
    struct Point {
        glm::vec2 p, q;
    };
    const auto vertex = [&](const Point& point, float radius, float softness) {
        return engine::Vertex{.position = {centre + point.p * half, 0},
                              .color = low.color,
                              .uv = glm::mix(low.uv, high.uv, (point.p + 1.0f) * 0.5f),
                              .extra = {point.q * unit, radius * unit, softness * unit}};
    };
    const auto polygon = [&](const std::vector<Point>& points, float radius, float softness) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const Point& point : points)
            mesh.vertices.push_back(vertex(point, radius, softness));
        for (std::uint32_t i = 1; i + 1 < points.size(); ++i)
            mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
    };
    constexpr float kTau = 6.2831853f;
    const auto direction = [&](float turn) { return glm::vec2(std::sin(turn * kTau), std::cos(turn * kTau)); };
    const auto onRing = [](glm::vec2 p) { return Point{p, glm::abs(p)}; };

    // The filled turn, in pieces of at most ten degrees that each keep to one quadrant, so that the distance from
    // the centre stays linear across them: the outer half of the band cut by the outer circle, the inner half by
    // the inner one. Their outer polygon lies outside the soft edge, their inner one inside the hole's.
    if (fill >= 1.0e-4f) {
        const float to = fill >= 1 ? from + 1 : from + fill;
        for (float a = from; a < to;) {
            const float b = std::min(to, std::floor(a * 4 + 1) / 4);
            const int pieces = std::max(1, static_cast<int>(std::ceil((b - a) * 36)));
            const float step = (b - a) / static_cast<float>(pieces);
            const float reach = (outer + eps) / std::cos(step * kTau * 0.5f);
            for (int i = 0; i < pieces; ++i) {
                const glm::vec2 d0 = direction(a + step * static_cast<float>(i));
                const glm::vec2 d1 = direction(a + step * static_cast<float>(i + 1));
                if (inner <= 0) {
                    polygon({onRing({0, 0}), onRing(d0 * reach), onRing(d1 * reach)}, outer, eps);
                    continue;
                }
                polygon({onRing(d0 * mid), onRing(d0 * reach), onRing(d1 * reach), onRing(d1 * mid)}, outer, eps);
                const float hole = std::max(inner - eps, 0.0f);
                polygon({onRing(d0 * hole), onRing(d0 * mid), onRing(d1 * mid), onRing(d1 * hole)}, inner, -eps);
            }
            a = b;
        }
    }

    // The rounded ends: half discs beyond each end of the arc, each cut where the gap between the ends is halved so
    // that the two never overlap.
    if (fill <= 0 || fill >= 1) return;
    const float gapMiddle = from + fill + (1 - fill) * 0.5f;
    const glm::vec2 forwardAtGap(std::cos(gapMiddle * kTau), -std::sin(gapMiddle * kTau));
    for (const bool end : {false, true}) {
        const float turn = end ? from + fill : from;
        const glm::vec2 radial = direction(turn);
        const glm::vec2 away = glm::vec2(radial.y, -radial.x) * (end ? 1.0f : -1.0f);
        const glm::vec2 cap = radial * mid;
        const glm::vec2 keepSide = forwardAtGap * (end ? 1.0f : -1.0f);
        const float size = halfWidth + eps;
        for (const float side : {-1.0f, 1.0f}) {
            std::vector<Point> points;
            for (const glm::vec2 corner :
                 {glm::vec2(0, 0), glm::vec2(size, 0), glm::vec2(size, size), glm::vec2(0, size)})
                points.push_back({cap + away * corner.x + radial * (corner.y * side), corner});
            // Kept: the side of the gap's middle line that holds this end.
            std::vector<Point> kept;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Point& p0 = points[i];
                const Point& p1 = points[(i + 1) % points.size()];
                const float s0 = -glm::dot(p0.p, keepSide), s1 = -glm::dot(p1.p, keepSide);
                if (s0 >= 0) kept.push_back(p0);
                if ((s0 >= 0) != (s1 >= 0)) {
                    const float t = s0 / (s0 - s1);
                    kept.push_back({glm::mix(p0.p, p1.p, t), glm::mix(p0.q, p1.q, t)});
                }
            }
            if (kept.size() >= 3) polygon(kept, halfWidth, eps);
        }
    }
}

void UIFillAmount_RoundCorner::Describe(engine::Fields& fields) {
    fields("_startAmount", _startAmount)("_fillAmount", _fillAmount)("_outerRadius", _outerRadius)(
        "_innerRadius", _innerRadius)("_smooth", _smooth);
}

} // namespace pv
