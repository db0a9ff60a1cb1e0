// Water of an animated scene: the image ripples sideways and glints as _APTime runs. Every motion is measured from
// its own look at time 0, so that the water stands exactly as painted until its area starts.
//   _Amplitude  ripple, as a fraction of the image's width
//   _Waves      ripples over the image's height
//   _Speed      radians of ripple per second
//   _Glint      strength of the moving light on the crests
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _APTime;
uniform float _Amplitude;
uniform float _Waves;
uniform float _Speed;
uniform float _Glint;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

const float kTau = 6.2831853;

void main() {
    float phase = v_UV.y * _Waves * kTau;
    float shift = _APTime * _Speed;
    // Ripples grow in over the first second, so the picture does not jump when the area starts.
    float grow = clamp(_APTime, 0.0, 1.0);
    vec2 uv = v_UV;
    uv.x += _Amplitude * grow * sin(phase + shift + uv.x * 3.0);
    uv.y += _Amplitude * 0.5 * grow * sin(phase * 0.7 - shift * 1.3 + uv.x * 9.0);
    vec4 color = texture(_MainTex, clamp(uv, 0.0, 1.0));
    float crest = pow(max(0.0, sin(phase * 1.7 + v_UV.x * 11.0 - shift * 1.6)), 12.0);
    color.rgb += vec3(_Glint * grow * crest) * color.a;
    fragColor = color * v_Color;
}
#endif
