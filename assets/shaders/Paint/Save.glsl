// The painted picture as it is saved and replayed: painted rooms in their colour, unpainted ones white (greyed by
// _GrayPicBgFactor), the lines on top; no highlight and no spreading fill. In an animated picture a living area
// shows its scene (_APSceneRT, whose alpha is 1 there) in place of the still picture. Drawn over a whole image.
#pragma blend opaque
#pragma keywords _LINECOLORMODE_NONE _LINECOLORMODE_ORIGINAL _LINECOLORMODE_CUSTOM PIC_USE_ORIGINAL_PIC_COLOR PIC_LINE_PREMULTIPLIED PIC_USE_ANIMATION_PIC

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
uniform vec4 _LineColor;
uniform float _GrayPicBgFactor;
#ifdef PIC_USE_ANIMATION_PIC
uniform sampler2D _APSceneRT;
#endif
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
    vec3 unpainted = mix(vec3(1.0), vec3(Luminance(color)), _GrayPicBgFactor * 0.5);
    vec3 base = mix(unpainted, color, paint.a);
    vec4 line = texture(_LineTex, v_UV);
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
    vec4 scene = texture(_APSceneRT, v_UV);
    result = mix(result, scene.rgb, scene.a);
#endif
    fragColor = vec4(result, 1.0);
}
#endif
