// Copies a texture over the whole target.
#pragma blend opaque

#ifdef VERTEX
in vec3 a_Position;
in vec2 a_UV;
out vec2 v_UV;
void main() {
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
    v_UV = a_UV;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_UV);
}
#endif
