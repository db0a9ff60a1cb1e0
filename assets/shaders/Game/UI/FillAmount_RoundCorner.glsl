// Progress rings: the part of a ring between _InnerRadius and _OuterRadius (fractions of half the graphic; an inner
// radius of 1 leaves no hole) that lies in the turn from _StartAmount to _StartAmount + _FillAmount, clockwise from
// the top, with rounded ends and an edge softened over _EPS. Tinted and faded by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _StartAmount;
uniform float _FillAmount;
uniform float _OuterRadius;
uniform float _InnerRadius;
uniform float _EPS;
uniform vec4 _FillCenter;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

const float TAU = 6.2831853;

void main() {
    vec2 p = (v_UV - 0.5) * 2.0;
    float r = length(p);
    float outer = _OuterRadius;
    float inner = outer * (1.0 - _InnerRadius);
    float eps = max(_EPS, 1.0e-4);
    float ring = smoothstep(outer + eps, outer - eps, r) * (inner > 0.0 ? smoothstep(inner - eps, inner + eps, r) : 1.0);
    // Turn from the top, clockwise, 0..1.
    float turn = fract(atan(p.x, p.y) / TAU + 1.0);
    float from = fract(_StartAmount);
    float along = fract(turn - from + 1.0);
    float filled = _FillAmount >= 1.0 ? 1.0 : step(along, _FillAmount) * step(1.0e-4, _FillAmount);
    // Rounded ends: discs at both ends of the arc on the middle of the ring.
    float mid = (outer + inner) * 0.5;
    float halfWidth = (outer - inner) * 0.5;
    if (_FillAmount > 0.0 && _FillAmount < 1.0) {
        float a0 = from * TAU, a1 = (from + _FillAmount) * TAU;
        vec2 c0 = mid * vec2(sin(a0), cos(a0));
        vec2 c1 = mid * vec2(sin(a1), cos(a1));
        float cap = max(smoothstep(halfWidth + eps, halfWidth - eps, length(p - c0)),
                        smoothstep(halfWidth + eps, halfWidth - eps, length(p - c1)));
        filled = max(filled, cap);
    }
    vec4 color = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(color.rgb, color.a * ring * filled);
}
#endif
