// Colour replacement: each pixel's brightness picks its colour from the replacement texture (a gradient along x),
// keeping its alpha. Without the keyword the texture draws as it is. Tinted and faded by the vertex colour.
#pragma blend alpha
#pragma keywords USE_COLOR_REPLACEMENT

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _ColorReplacementTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    vec4 color = texture(_MainTex, v_UV);
#ifdef USE_COLOR_REPLACEMENT
    float brightness = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = texture(_ColorReplacementTex, vec2(brightness, 0.5)).rgb;
#endif
    fragColor = color * v_Color;
}
#endif
