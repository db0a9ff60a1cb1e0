// A picture of an animated scene: its image tinted by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_UV) * v_Color;
}
#endif
