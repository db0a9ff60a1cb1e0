// Softens the fill mask. Passes 0 and 1 blur across and along with five taps `_BlurSize` texels apart; pass 2 is
// one round of a four-tap diagonal blur, which spreads a little further each round; pass 3 is the last round,
// written back into the full-size mask.
#pragma passes 4
#pragma blend opaque

#ifdef VERTEX
in vec3 a_Position;
in vec2 a_UV;
out vec2 v_UV;
void main() {
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
    v_UV = a_UV;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize;
in vec2 v_UV;
out vec4 fragColor;

vec4 Line(vec2 step) {
    return texture(_MainTex, v_UV) * 0.375 + (texture(_MainTex, v_UV + step) + texture(_MainTex, v_UV - step)) * 0.25 +
           (texture(_MainTex, v_UV + 2.0 * step) + texture(_MainTex, v_UV - 2.0 * step)) * 0.0625;
}

vec4 Diagonal(float spread) {
    vec2 d = _MainTex_TexelSize.xy * spread;
    return (texture(_MainTex, v_UV + vec2(d.x, d.y)) + texture(_MainTex, v_UV + vec2(-d.x, d.y)) +
            texture(_MainTex, v_UV + vec2(d.x, -d.y)) + texture(_MainTex, v_UV + vec2(-d.x, -d.y))) * 0.25;
}

void main() {
#if PASS == 0
    fragColor = Line(vec2(_MainTex_TexelSize.x * _BlurSize, 0.0));
#elif PASS == 1
    fragColor = Line(vec2(0.0, _MainTex_TexelSize.y * _BlurSize));
#elif PASS == 2
    fragColor = Diagonal(_BlurSize);
#else
    fragColor = Diagonal(_BlurSize * 0.5);
#endif
}
#endif
