// The radial fill of a room, drawn as one quad over the room's bounding rectangle into the tween mask; every running
// fill shares one draw. The quad's corners are picture coordinates (0..1) and its texture coordinates run 0..1 across
// it. Each quad carries its own disc: the vertex colour selects its channel, and the extra values hold the disc's
// centre (x, y), its radius and the quad's aspect (the quad 1 high and that wide). Inside the disc it lights that one
// channel, but only over texels that cover a pixel tagged in that channel of `_MaskTex`. `_RampTex` shades the disc
// from its centre (left) to its rim (right); with USE_NOISE, `_NoiseTex` roughens the rim.
#pragma keywords USE_NOISE
#pragma blend premultiplied

#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV;
in vec4 a_Extra;
out vec2 v_UV;
out vec2 v_Picture;
flat out vec4 v_Channel;
flat out vec4 v_Disc;
void main() {
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
    v_UV = a_UV;
    v_Picture = a_Position.xy;
    v_Channel = a_Color;
    v_Disc = a_Extra;
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MaskTex;
uniform sampler2D _RampTex;
uniform sampler2D _NoiseTex;
in vec2 v_UV;
in vec2 v_Picture;
flat in vec4 v_Channel;
flat in vec4 v_Disc;
out vec4 fragColor;

// Whether any picture pixel under this texel of the (smaller) tween mask is tagged in the fill's channel.
float Tagged() {
    vec2 size = vec2(textureSize(_MaskTex, 0));
    vec2 footprint = max(fwidth(v_Picture) * size, vec2(1.0));
    vec2 first = v_Picture * size - footprint * 0.5;
    float tagged = 0.0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            vec2 at = first + (vec2(x, y) + 0.5) * footprint / 4.0;
            ivec2 texel = clamp(ivec2(at), ivec2(0), ivec2(size) - 1);
            tagged = max(tagged, dot(texelFetch(_MaskTex, texel, 0), v_Channel));
        }
    }
    return step(0.5, tagged);
}

void main() {
    float aspect = v_Disc.w;
    vec2 offset = (v_UV - v_Disc.xy) * vec2(aspect, 1.0);
    float distance = length(offset);
    float radius = max(v_Disc.z, 1e-5);
#ifdef USE_NOISE
    radius *= 0.92 + 0.08 * texture(_NoiseTex, v_UV * vec2(aspect, 1.0)).r;
#endif
    // The rim is soft over a fiftieth of the rectangle's height, at least a tween-mask texel.
    float soft = max(0.02, fwidth(distance));
    float inside = 1.0 - smoothstep(radius - soft, radius, distance);
    float shade = texture(_RampTex, vec2(clamp(distance / radius, 0.0, 1.0), 0.5)).r;
    float lit = inside * shade * Tagged();
    fragColor = v_Channel * lit;
}
#endif
