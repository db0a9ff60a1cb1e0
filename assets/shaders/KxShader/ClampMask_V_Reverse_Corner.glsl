// The loading picture that fills from the bottom: below a wavy line the graphic shows fully, above it faintly. The
// line stands at _Top, lowered by up to _Down where the wave texture (red channel, along x) is low; the wave drifts
// sideways as the line rises. Tinted and faded by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform float _Top;
uniform float _Down;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    float wave = texture(_MaskTex, vec2(fract(v_UV.x + _Top * 0.5), 0.5)).r;
    float line = _Top - _Down * (1.0 - wave);
    float w = max(fwidth(v_UV.y), 1.0e-4);
    float below = smoothstep(line + w, line - w, v_UV.y);
    vec4 color = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(color.rgb, color.a * mix(0.25, 1.0, below));
}
#endif
