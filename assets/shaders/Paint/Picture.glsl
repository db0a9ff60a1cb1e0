// The picture being painted: unpainted rooms white (greyed by _GrayPicBgFactor towards their colour), painted rooms
// in their colour, the selected colour group under its highlight pattern, and the lines on top.
//
// _ColorTex holds each pixel's colour with alpha 255 once painted (alpha 0 before), or only that alpha when the colours
// come from _OriginalColorTex. _SpecialMaskTex marks the highlighted group in red, and the rooms whose fill is still
// spreading in green, blue or alpha: such a pixel shows its paint as far as that channel of _TweenMask has reached it.
#pragma blend opaque
#pragma keywords PAINT_TWEEN _LINECOLORMODE_NONE _LINECOLORMODE_ORIGINAL _LINECOLORMODE_CUSTOM PIC_USE_ORIGINAL_PIC_COLOR PIC_LINE_PREMULTIPLIED PIC_USE_ANIMATION_PIC

#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
in vec2 a_UV;
out vec2 v_UV;
void main() {
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
    v_UV = a_UV;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _ColorTex;
uniform sampler2D _LineTex;
uniform sampler2D _OriginalColorTex;
uniform sampler2D _SpecialMaskTex;
uniform sampler2D _TweenMask;
uniform sampler2D _HighlightTexSample;
uniform vec4 _HighlightTexSample_ST;
uniform vec4 _HighlightTintColor;
uniform float _HighlightBlinkFactor;
uniform vec4 _LineColor;
uniform float _UseLineCutout;
uniform float _LineCutoutThreshold;
uniform float _GrayPicBgFactor;
uniform float _Aspect;
in vec2 v_UV;
out vec4 fragColor;

float Luminance(vec3 color) {
    return dot(color, vec3(0.299, 0.587, 0.114));
}

void main() {
    vec4 paint = texture(_ColorTex, v_UV);
#ifdef PIC_USE_ORIGINAL_PIC_COLOR
    vec3 color = texture(_OriginalColorTex, v_UV).rgb;
#else
    vec3 color = paint.rgb;
#endif
    float shown = paint.a;
    vec4 mask = texture(_SpecialMaskTex, v_UV);
#ifdef PAINT_TWEEN
    vec4 spread = texture(_TweenMask, v_UV);
    vec3 channels = step(0.5 / 15.0, mask.gba);
    float inFill = max(channels.x, max(channels.y, channels.z));
    float reached = max(channels.x * spread.g, max(channels.y * spread.b, channels.z * spread.a));
    shown = mix(shown, reached, inFill);
#endif
    vec4 line = texture(_LineTex, v_UV);
    if (_UseLineCutout > 0.5 && line.a >= _LineCutoutThreshold) shown = 0.0;

    vec3 unpainted = mix(vec3(1.0), vec3(Luminance(color)), _GrayPicBgFactor * 0.5);
    float highlight = step(0.5 / 15.0, mask.r) * (1.0 - shown);
    vec4 pattern = texture(_HighlightTexSample, v_UV * _HighlightTexSample_ST.xy + _HighlightTexSample_ST.zw);
    unpainted = mix(unpainted, pattern.rgb * _HighlightTintColor.rgb,
                    highlight * pattern.a * _HighlightTintColor.a * _HighlightBlinkFactor);
    vec3 base = mix(unpainted, color, shown);

#if defined(_LINECOLORMODE_CUSTOM)
    vec3 lineColor = _LineColor.rgb;
#elif defined(_LINECOLORMODE_ORIGINAL)
#ifdef PIC_LINE_PREMULTIPLIED
    vec3 lineColor = line.a > 0.0 ? line.rgb / line.a : vec3(0.0);
#else
    vec3 lineColor = line.rgb;
#endif
#else
    vec3 lineColor = vec3(0.0);
#endif
    vec3 result = mix(base, lineColor, line.a);
#ifdef PIC_USE_ANIMATION_PIC
    // The animated scene behind the picture shows through what is painted.
    fragColor = vec4(result, max(line.a, 1.0 - shown));
#else
    fragColor = vec4(result, 1.0);
#endif
}
#endif
