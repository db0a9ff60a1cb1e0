// Text from the glyph atlas: the vertex colour, with the glyph's coverage as alpha.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_Color.rgb, v_Color.a * texture(_MainTex, v_UV).a);
}
#endif
