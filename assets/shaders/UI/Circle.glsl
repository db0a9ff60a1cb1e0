// A graphic seen through a circle of _Radius (of its size) with an edge softened over _Smooth; with _Inversion 1 and
// _OffsetW 0 the circle is cut out instead. Tinted and faded by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Radius;
uniform float _Smooth;
uniform float _Inversion;
uniform float _OffsetW;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    float d = length(v_UV - 0.5);
    float w = max(_Smooth, fwidth(d));
    float inside = smoothstep(_Radius + w, _Radius - w, d);
    float mask = clamp(_OffsetW + _Inversion * (1.0 - inside), 0.0, 1.0);
    vec4 color = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(color.rgb, color.a * mask);
}
#endif
