// Distance-field text: sharp at any scale. The field is 0.5 on the outline and grows inward; the edge is smoothed
// over about one screen pixel. `_OutlineWidth` (in field units, 0..0.5) draws `_OutlineColor` around the glyphs.
#pragma keywords SDF_OUTLINE
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _OutlineWidth;
uniform vec4 _OutlineColor;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    float field = texture(_MainTex, v_UV).a;
    float smoothing = max(fwidth(field) * 0.75, 0.001);
    float fill = smoothstep(0.5 - smoothing, 0.5 + smoothing, field);
#ifdef SDF_OUTLINE
    float edge = 0.5 - _OutlineWidth;
    float outer = smoothstep(edge - smoothing, edge + smoothing, field);
    vec4 color = mix(_OutlineColor, v_Color, fill);
    fragColor = vec4(color.rgb, color.a * outer);
#else
    fragColor = vec4(v_Color.rgb, v_Color.a * fill);
#endif
}
#endif
