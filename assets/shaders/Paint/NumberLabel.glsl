// Room numbers: distance-field glyphs laid out once in the canvas's own coordinates. With
// AREA_NUMBER_MOVE_MATRIX_ENABLE, `_AreaNumberMoveMatrix` carries them to where the canvas is now. With
// AREA_NUMBER_FADE, a label shows only once the zoom has reached its threshold (a_Extra.w, as a fraction of the zoom
// range in `_PaintScaleParams`: smallest, largest, current); it fades in just below it. Hidden labels leave the view
// in the vertex stage, so they cost no pixels.
#pragma keywords AREA_NUMBER_FADE AREA_NUMBER_MOVE_MATRIX_ENABLE
#pragma blend alpha

#ifdef VERTEX
uniform mat4 _MatrixVP;
uniform mat4 _AreaNumberMoveMatrix;
uniform vec4 _PaintScaleParams;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV;
in vec4 a_Extra;
out vec4 v_Color;
out vec2 v_UV;

// The zoom span over which a label fades in below its threshold.
const float kFadeBand = 0.02;

void main() {
    vec4 position = vec4(a_Position, 1.0);
#ifdef AREA_NUMBER_MOVE_MATRIX_ENABLE
    position = _AreaNumberMoveMatrix * position;
#endif
    float alpha = 1.0;
#ifdef AREA_NUMBER_FADE
    float range = _PaintScaleParams.y - _PaintScaleParams.x;
    float zoom = range > 0.0 ? clamp((_PaintScaleParams.z - _PaintScaleParams.x) / range, 0.0, 1.0) : 1.0;
    alpha = clamp((zoom - a_Extra.w) / kFadeBand + 1.0, 0.0, 1.0);
#endif
    gl_Position = alpha > 0.0 ? _MatrixVP * position : vec4(2.0, 2.0, 2.0, 1.0);
    v_Color = vec4(a_Color.rgb, a_Color.a * alpha);
    v_UV = a_UV;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 v_Color;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    float field = texture(_MainTex, v_UV).a;
    float smoothing = max(fwidth(field) * 0.75, 0.001);
    float fill = smoothstep(0.5 - smoothing, 0.5 + smoothing, field);
    fragColor = vec4(v_Color.rgb, v_Color.a * fill);
}
#endif
