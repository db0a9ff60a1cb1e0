// UI pictures with rounded corners: the texture (scaled and offset by _TexSampleST) over the graphic's 0..1 texture
// space, cut to a rounded rectangle whose radius is a fraction of half the shorter side. Optional: only some corners
// rounded, an outline along the edge, a circular mask that fades the outside to a colour, and colours looked up by
// brightness in a replacement texture. Tinted and faded by the vertex colour.
#pragma blend alpha
#pragma keywords USE_CORNER_MASK USE_OUTLINE USE_CIRCLE_MASK USE_COLOR_REPLACEMENT

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _ColorReplacementTex;
uniform vec4 _TexSampleST;
uniform vec4 _Aspect;
uniform vec4 _CornerMaskValue;
uniform vec4 _OutlineColor;
uniform vec4 _MaskColor;
uniform float _CornerRadius;
uniform float _CornerSmooth;
uniform float _InnerSize;
uniform float _OutlineSize;
uniform float _MaskAmount;
uniform float _MaskSmooth;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

// Signed distance to the rounded box, in units of the shorter side.
float RoundedBox(vec2 uv) {
    float aspect = max(_Aspect.x, 1.0e-4);
    vec2 size = aspect >= 1.0 ? vec2(aspect, 1.0) : vec2(1.0, 1.0 / aspect);
    vec2 p = (uv - 0.5) * size;
    vec2 half_ = size * 0.5 - vec2(_InnerSize);
    float radius = _CornerRadius * min(half_.x, half_.y);
#ifdef USE_CORNER_MASK
    // bottom-left, top-left, top-right, bottom-right
    float corner = p.x < 0.0 ? (p.y < 0.0 ? _CornerMaskValue.x : _CornerMaskValue.y)
                             : (p.y < 0.0 ? _CornerMaskValue.w : _CornerMaskValue.z);
    radius *= corner;
#endif
    vec2 q = abs(p) - half_ + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    float d = RoundedBox(v_UV);
    float w = max(fwidth(d), 1.0e-4);
    float coverage = 1.0 - smoothstep(-w - _CornerSmooth * 0.5, w * 0.5, d);
    vec4 color = texture(_MainTex, v_UV * _TexSampleST.xy + _TexSampleST.zw);
#ifdef USE_COLOR_REPLACEMENT
    float brightness = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = texture(_ColorReplacementTex, vec2(brightness, 0.5)).rgb;
#endif
    color *= v_Color;
#ifdef USE_CIRCLE_MASK
    float r = length(v_UV - 0.5) * 2.0;
    float outside = smoothstep(_MaskAmount - _MaskSmooth, _MaskAmount + _MaskSmooth, r);
    color = mix(color, _MaskColor * vec4(1.0, 1.0, 1.0, v_Color.a), outside);
#endif
#ifdef USE_OUTLINE
    float band = smoothstep(-_OutlineSize * 0.5 - w, -_OutlineSize * 0.5, d);
    color = mix(color, vec4(_OutlineColor.rgb, _OutlineColor.a * v_Color.a), band);
#endif
    fragColor = vec4(color.rgb, color.a * coverage);
}
#endif
