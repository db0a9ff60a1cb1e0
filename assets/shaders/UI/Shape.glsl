// UI images and panels: the texture tinted by the vertex colour, cut by the distance field of a rounded rectangle.
// a_Extra holds, per vertex, the offset of the point beyond the inner corner box (x, y), the corner radius and the
// softness: 0 for a sharp, anti-aliased edge, more for a soft shadow that fades over that distance either side of the
// edge, less for such an edge that keeps the outside instead (the inner edge of a ring). Texture coordinates below -1
// draw without the texture (shadows share their image's texture and batch).
#pragma blend alpha

#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV;
in vec4 a_Extra;
out vec4 v_Color;
out vec2 v_UV;
out vec4 v_Shape;
void main() {
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
    v_Color = a_Color;
    v_UV = a_UV;
    v_Shape = a_Extra;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
in vec4 v_Shape;
out vec4 fragColor;
void main() {
    vec2 q = v_Shape.xy;
    float radius = v_Shape.z;
    float softness = v_Shape.w;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    // One ramp serves every edge, without branches (the software rasteriser runs every side of a branch): across
    // twice the softness, smoothed, for a soft edge (from outside to inside, or the other way for a negative
    // softness); across a pixel, straight, for a sharp one.
    bool sharp = softness == 0.0;
    float reach = sharp ? 0.5 * max(fwidth(d), 1.0e-4) : softness;
    float t = clamp(0.5 - d / (2.0 * reach), 0.0, 1.0);
    float coverage = sharp ? t : t * t * (3.0 - 2.0 * t);
    vec4 color = v_UV.x < -1.0 ? v_Color : texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(color.rgb, color.a * coverage);
}
#endif
