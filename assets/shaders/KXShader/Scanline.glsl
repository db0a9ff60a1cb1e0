// A band of light that sweeps over a graphic: its place along _GradientDirection is _ScanlineSpeed (0 before the
// graphic, 1 past it), its width 1 / _ScanScale, its profile the red channel of _LightTex across the band, and it
// adds _ScanlineColor times _ScanRaio where the graphic is opaque. Tinted and faded by the vertex colour.
#pragma blend alpha

#pragma include "Include/UIVertex"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightTex;
uniform vec4 _ScanlineColor;
uniform vec4 _GradientDirection;
uniform float _ScanlineSpeed;
uniform float _ScanScale;
uniform float _ScanRaio;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    vec2 dir = length(_GradientDirection.xy) > 0.0 ? normalize(_GradientDirection.xy) : vec2(1.0, 0.0);
    // Along the sweep: 0 at the first corner the band meets, 1 at the last.
    float reach = abs(dir.x) + abs(dir.y);
    float t = (dot(v_UV - 0.5, dir) + reach * 0.5) / reach;
    float width = 1.0 / max(_ScanScale, 1.0e-3);
    float position = mix(-width, 1.0 + width, _ScanlineSpeed);
    float across = (t - position) / width + 0.5;
    float light = (across > 0.0 && across < 1.0) ? texture(_LightTex, vec2(across, 0.5)).r * sin(across * 3.14159265) : 0.0;
    vec4 color = texture(_MainTex, v_UV) * v_Color;
    color.rgb += _ScanlineColor.rgb * _ScanlineColor.a * light * _ScanRaio * color.a;
    fragColor = color;
}
#endif
