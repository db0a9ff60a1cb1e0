// The alpha of an animated scene's target: _MaskAlpha replaces the alpha where the mesh lies and the colour stays.
// The scene camera clears it to 0 over the whole view after the scene, then the started areas write 1.
#pragma blend alphawrite

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform float _MaskAlpha;
out vec4 fragColor;
void main() {
    fragColor = vec4(0.0, 0.0, 0.0, _MaskAlpha);
}
#endif
