// UI images and panels: the texture tinted by the vertex colour, cut by the distance field of a rounded rectangle.
// a_Extra holds, per vertex, the offset of the point beyond the inner corner box (x, y), the corner radius and the
// softness: 0 for a sharp, anti-aliased edge, more for a soft shadow that fades over that distance either side of the
// edge, less for such an edge that keeps the outside instead (the inner edge of a ring). Texture coordinates below -1
// draw without the texture (shadows share their image's texture and batch). A run of them drawn with the white
// texture is drawn with UI/ShapeColour instead, which gives the same pixels without sampling it.
#pragma blend alpha

#pragma include "Include/Shape"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
void main() {
    vec4 color = v_UV.x < -1.0 ? v_Color : texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(color.rgb, color.a * ShapeCoverage());
}
#endif
