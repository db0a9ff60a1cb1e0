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
in vec2 v_UV;
out vec4 fragColor;
#pragma include "Paint/PictureColour"

void main() {
    vec4 paint = texture(_ColorTex, v_UV);
#ifdef PIC_USE_ORIGINAL_PIC_COLOR
    vec3 color = texture(_OriginalColorTex, v_UV).rgb;
#else
    vec3 color = paint.rgb;
#endif
    vec3 base = mix(UnpaintedColor(color), color, paint.a);
    vec4 line = texture(_LineTex, v_UV);
    fragColor = vec4(WithLines(base, line, v_UV), 1.0);
}
#endif
