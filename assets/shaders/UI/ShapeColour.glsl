// UI/Shape for draws whose texture is white: the vertex colour cut by the rounded rectangle, the texture never
// sampled (a sample costs the software rasteriser more than the whole distance field).
#pragma blend alpha

#pragma include "Include/Shape"

#ifdef FRAGMENT
void main() {
    fragColor = vec4(v_Color.rgb, v_Color.a * ShapeCoverage());
}
#endif
