// UI/Default for draws whose texture is white: the vertex colour alone, the texture never sampled.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
in vec4 v_Color;
out vec4 fragColor;
void main() {
    fragColor = v_Color;
}
#endif
