// Pictures in frames of any shape: the texture (scaled and offset by _TexSampleST to crop it without distortion)
// cut to a rounded rectangle, optionally rounding only some corners. Tinted and faded by the vertex colour.
#pragma blend alpha
#pragma keywords USE_CORNER_MASK

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _TexSampleST;
uniform vec4 _Aspect;
uniform vec4 _CornerMaskValue;
uniform float _CornerRadius;
uniform float _CornerSmooth;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    float aspect = max(_Aspect.x, 1.0e-4);
    vec2 size = aspect >= 1.0 ? vec2(aspect, 1.0) : vec2(1.0, 1.0 / aspect);
    vec2 p = (v_UV - 0.5) * size;
    vec2 half_ = size * 0.5;
    float radius = _CornerRadius * min(half_.x, half_.y);
#ifdef USE_CORNER_MASK
    float corner = p.x < 0.0 ? (p.y < 0.0 ? _CornerMaskValue.x : _CornerMaskValue.y)
                             : (p.y < 0.0 ? _CornerMaskValue.w : _CornerMaskValue.z);
    radius *= corner;
#endif
    vec2 q = abs(p) - half_ + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float w = max(fwidth(d), 1.0e-4);
    float coverage = 1.0 - smoothstep(-w - _CornerSmooth * 0.5, w * 0.5, d);
    vec4 color = texture(_MainTex, v_UV * _TexSampleST.xy + _TexSampleST.zw) * v_Color;
    fragColor = vec4(color.rgb, color.a * coverage);
}
#endif
