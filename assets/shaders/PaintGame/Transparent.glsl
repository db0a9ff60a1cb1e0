// A picture drawn into an export with its own alpha: composed pictures, marks stamped on a picture.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_UV);
}
#endif
