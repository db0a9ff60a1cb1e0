// The picture as it was last drawn into a target of the screen's size through the same view: each pixel takes the
// target's texel under it, so that the picture comes out as drawn straight, byte for byte. Drawn over the picture's
// own quad, so that it covers the same pixels.
#pragma blend opaque

#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
void main() {
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
}
#endif
