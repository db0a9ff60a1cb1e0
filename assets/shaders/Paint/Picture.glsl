// The picture being painted: unpainted rooms white (greyed by _GrayPicBgFactor towards their colour), painted rooms
// in their colour, the selected colour group under its highlight mark, and the lines on top.
//
// The mark of the selected group mixes _Highlight_Color1 and _Highlight_Color2 in a pattern chosen by
// _Highlight_TypeNumber (0 diagonal stripes, 1 dots, 2 checks, 3 plain colour 1, 4 level stripes, 5 a tint of no colour),
// scaled by the picture's tiling of _HighlightTexSample and multiplied by that texture and _HighlightTintColor.
//
// _ColorTex holds each pixel's colour with alpha 255 once painted (alpha 0 before), or only that alpha when the colours
// come from _OriginalColorTex. _SpecialMaskTex marks the highlighted group in red, and the rooms whose fill is still
// spreading in green, blue or alpha: such a pixel shows its paint as far as that channel of _TweenMask has reached it.
//
// Two keywords compile in what is needed only for a while: PAINT_MARK while a colour group is chosen (its mark),
// PAINT_TWEEN while fills run. Without either the mask is not read at all. PAINT_MARK_TEXTURE samples
// _HighlightTexSample under the mark; without it the mark is as under a white one.
#pragma blend opaque
#pragma keywords PAINT_MARK PAINT_MARK_TEXTURE PAINT_TWEEN _LINECOLORMODE_NONE _LINECOLORMODE_ORIGINAL _LINECOLORMODE_CUSTOM PIC_USE_ORIGINAL_PIC_COLOR PIC_LINE_PREMULTIPLIED PIC_USE_ANIMATION_PIC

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
uniform float _Highlight_TypeNumber;
uniform vec4 _Highlight_Color1;
uniform vec4 _Highlight_Color2;
uniform float _UseLineCutout;
uniform float _LineCutoutThreshold;
uniform float _Aspect;
in vec2 v_UV;
out vec4 fragColor;
#pragma include "Paint/PictureColour"

#ifdef PAINT_MARK
// Cells of the mark across the picture's width.
const float kMarkCells = 48.0;

// 0 where the mark shows colour 1, 1 where it shows colour 2, smoothed over a pixel (`width`, the mark's cells per
// pixel) so that it stays clean at any zoom.
float MarkPattern(vec2 uv, vec2 width, int type) {
    vec2 p = uv * kMarkCells;
    if (type == 0) {
        float d = fract(p.x + p.y);
        float w = width.x + width.y;
        return smoothstep(0.5 - w, 0.5 + w, d) * (1.0 - smoothstep(1.0 - w, 1.0, d));
    }
    if (type == 1) {
        float d = length(fract(p) - 0.5);
        return 1.0 - smoothstep(0.25 - width.x, 0.25 + width.x, d);
    }
    if (type == 2) {
        vec2 c = step(0.5, fract(p * 0.5));
        return abs(c.x - c.y);
    }
    if (type == 4) {
        float d = fract(p.y);
        return smoothstep(0.5 - width.y, 0.5 + width.y, d);
    }
    return 0.0;
}
#endif

void main() {
    vec4 paint = texture(_ColorTex, v_UV);
#ifdef PIC_USE_ORIGINAL_PIC_COLOR
    vec3 color = texture(_OriginalColorTex, v_UV).rgb;
#else
    vec3 color = paint.rgb;
#endif
    float shown = paint.a;
#if defined(PAINT_MARK) || defined(PAINT_TWEEN)
    vec4 mask = texture(_SpecialMaskTex, v_UV);
#endif
#ifdef PAINT_TWEEN
    vec4 spread = texture(_TweenMask, v_UV);
    vec3 channels = step(0.5 / 15.0, mask.gba);
    float inFill = max(channels.x, max(channels.y, channels.z));
    float reached = max(channels.x * spread.g, max(channels.y * spread.b, channels.z * spread.a));
    shown = mix(shown, reached, inFill);
#endif
    vec4 line = texture(_LineTex, v_UV);
    if (_UseLineCutout > 0.5 && line.a >= _LineCutoutThreshold) shown = 0.0;

    vec3 unpainted = UnpaintedColor(color);
#ifdef PAINT_MARK
    float highlight = step(0.5 / 15.0, mask.r) * (1.0 - shown);
    // The mark is worked out only over the unpainted rooms of the selected group; its derivatives are taken for every
    // pixel, before the branch.
    vec2 markUV = v_UV * _HighlightTexSample_ST.xy + _HighlightTexSample_ST.zw;
#ifdef PAINT_MARK_TEXTURE
    vec2 markDx = dFdx(markUV), markDy = dFdy(markUV);
#endif
    vec2 markWidth = fwidth(markUV * kMarkCells);
    if (highlight > 0.0) {
#ifdef PAINT_MARK_TEXTURE
        vec4 pattern = textureGrad(_HighlightTexSample, markUV, markDx, markDy);
#else
        const vec4 pattern = vec4(1.0);
#endif
        vec4 mark =
            mix(_Highlight_Color1, _Highlight_Color2, MarkPattern(markUV, markWidth, int(_Highlight_TypeNumber + 0.5)));
        mark *= pattern * _HighlightTintColor;
        unpainted = mix(unpainted, mark.rgb, highlight * mark.a * _HighlightBlinkFactor);
    }
#endif
    vec3 base = mix(unpainted, color, shown);
    fragColor = vec4(WithLines(base, line, v_UV), 1.0);
}
#endif
