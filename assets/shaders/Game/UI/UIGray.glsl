// Grey graphics (refused buttons): the tinted texture's brightness, keeping its alpha, faded by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    vec4 color = texture(_MainTex, v_UV) * v_Color;
    float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(vec3(grey), color.a);
}
#endif
