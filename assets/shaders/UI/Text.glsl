// Text from the glyph atlas: the vertex colour, with the glyph's coverage as alpha.
#pragma blend alpha

#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV;
out vec4 v_Color;
out vec2 v_UV;
void main() {
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
    v_Color = a_Color;
    v_UV = a_UV;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_Color.rgb, v_Color.a * texture(_MainTex, v_UV).a);
}
#endif
