// The UI's fragment stage, after the prelude of ui_common.glinc: coverage per primitive
// kind from signed distances, the clip record the primitive names, and the texture its
// sampler index selects. The back end blends the output with source alpha.

const int MAX_BINDFUL_SAMPLERS = 16;
const float TAU = 6.28318530718;
const uint ROUNDED_CLIP_BIT = 0x80000000u;

uniform sampler2D u_samplers[MAX_BINDFUL_SAMPLERS];

flat in uint v_kind;
in vec2 v_position;
in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_origin;
flat in vec2 v_size;
flat in vec4 v_radii;
flat in float v_thickness;
flat in uint v_clip;
flat in int v_sampler;

out vec4 out_color;

// Signed distance to a box of half size b around the origin whose corners are rounded by
// r (Top_Left, Top_Right, Bottom_Right, Bottom_Left); y grows downwards.
float rounded_box_distance(vec2 q, vec2 b, vec4 r) {
    r = max(r, vec4(0.0));
    b = max(b - 0.5, vec2(0.0));
    float radius = q.x > 0.0 ? (q.y > 0.0 ? r.z : r.y) : (q.y > 0.0 ? r.w : r.x);
    vec2 e = radius + abs(q) - b;
    return min(max(e.x, e.y), 0.0) + length(max(e, vec2(0.0))) - radius;
}

vec3 hsv_to_rgb(float h, float s, float v) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(vec3(h) + K.xyz) * 6.0 - K.www);
    return v * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), s);
}

vec4 color_ring(vec2 uv, float inner, float outer, float offset) {
    uv.y = 1.0 - uv.y;
    vec2 u = uv * 2.0 - 1.0;
    float hue = (TAU + atan(u.y, u.x) - offset) / TAU;
    float r = length(u);
    float feather = 1.5 * (abs(dFdx(r)) + abs(dFdy(r)));
    float alpha = min(smoothstep(inner, inner + feather, r), 1.0 - smoothstep(outer - feather, outer, r));
    return vec4(hsv_to_rgb(hue, 1.0, 1.0), alpha);
}

float clip_coverage(vec2 position) {
    if (v_clip == 0u) return 1.0;
    uint o = v_clip & ~ROUNDED_CLIP_BIT;
    vec2 cpos = word2(o);
    vec2 csize = word2(o + 2u);
    if (any(lessThan(position, cpos)) || any(lessThanEqual(cpos + csize, position))) return 0.0;
    if ((v_clip & ROUNDED_CLIP_BIT) == 0u) return 1.0;
    uint bits = word_bits(o + 4u);
    vec4 radii = min(csize.x, csize.y) * 0.5 * clamp(rounding_of(bits), 0.0, 1.0) * corner_mask(bits);
    float d = rounded_box_distance(position - (cpos + csize * 0.5), csize * 0.5, radii);
    return clamp(1.0 - d, 0.0, 1.0);
}

float segment_distance(vec2 position, vec2 a, vec2 d) {
    float h = clamp(dot(position - a, d) / max(dot(d, d), 1e-12), 0.0, 1.0);
    return length(position - a - d * h);
}

// A switch over constant indices, so that one draw can sample any of the 16 textures.
vec4 texture_color(int index, vec2 uv) {
    switch (index) {
        case 0: return vec4(1.0);
        case 1: return vec4(1.0, 0.0, 0.0, 1.0);
        case 2: return texture(u_samplers[0], uv);
        case 3: return texture(u_samplers[1], uv);
        case 4: return texture(u_samplers[2], uv);
        case 5: return texture(u_samplers[3], uv);
        case 6: return texture(u_samplers[4], uv);
        case 7: return texture(u_samplers[5], uv);
        case 8: return texture(u_samplers[6], uv);
        case 9: return texture(u_samplers[7], uv);
        case 10: return texture(u_samplers[8], uv);
        case 11: return texture(u_samplers[9], uv);
        case 12: return texture(u_samplers[10], uv);
        case 13: return texture(u_samplers[11], uv);
        case 14: return texture(u_samplers[12], uv);
        case 15: return texture(u_samplers[13], uv);
        case 16: return texture(u_samplers[14], uv);
        case 17: return texture(u_samplers[15], uv);
        default: return vec4(0.0);
    }
}

void main() {
    vec4 color = v_color;
    if (v_kind == Prim_Rect_Rounded) {
        float d = rounded_box_distance(v_position - v_origin, v_size * 0.5, v_radii);
        color.a *= clamp(1.0 - d, 0.0, 1.0);
    } else if (v_kind == Prim_Rect_Rounded_Outline) {
        float d_outer = rounded_box_distance(v_position - v_origin, v_size * 0.5, v_radii);
        float d_inner = rounded_box_distance(v_position - v_origin, v_size * 0.5 - v_thickness, v_radii - v_thickness);
        color.a *= clamp(1.0 - d_outer, 0.0, 1.0) - clamp(1.0 - d_inner, 0.0, 1.0);
    } else if (v_kind == Prim_Circle) {
        float d = distance(v_origin, v_position);
        color.a *= clamp(d - v_radii.x, 0.0, 1.0) * (1.0 - clamp(d - v_radii.y, 0.0, 1.0));
    } else if (v_kind == Prim_Vertex_HSV) {
        color.rgb = hsv_to_rgb(color.r, color.g, color.b);
    } else if (v_kind == Prim_Color_Ring) {
        vec4 ring = color_ring(v_uv, v_radii.x / v_radii.y, 1.0, mod(v_radii.z, TAU));
        color = color * (1.0 - ring.a) + ring * ring.a;
    } else if (v_kind == Prim_Dashed_Line) {
        color.a *= fract(v_uv.x) <= v_thickness ? 1.0 : 0.0;
    } else if (v_kind == Prim_Line_AA || v_kind == Prim_Poly_Line_AA) {
        float dist = segment_distance(v_position, v_origin, v_size);
        float s = mix(0.9, sqrt(2.0) * 0.5, clamp(v_thickness - 1.0, 0.0, 1.0));
        color.a *= 1.0 - smoothstep(-s, s, dist - v_thickness * 0.5);
    }
    // After the kinds, so that a colour ring, which replaces its colour, is clipped too.
    color.a *= clip_coverage(v_position);

    out_color = color * texture_color(v_sampler, v_uv);
}
