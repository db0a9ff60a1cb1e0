// UI graphics whose material an animation drives: the texture, its scale and offset from _MainTex_ST (scale x, y,
// offset x, y; an unset value counts as no scaling), tinted by _Color and by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    vec2 scale = _MainTex_ST.xy == vec2(0.0) ? vec2(1.0) : _MainTex_ST.xy;
    fragColor = texture(_MainTex, fract(v_UV * scale + _MainTex_ST.zw)) * _Color * v_Color;
}
#endif
