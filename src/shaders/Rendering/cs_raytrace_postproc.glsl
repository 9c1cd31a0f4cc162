#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
#include "shaders/Common/spread_groups.glinc"

// The main post-processing pass: checkerboard reconstruction, bloom composite, exposure,
// tone mapping and colour grading of the ray-marched image.
#include "shaders/Common/enums.glinc"
#include "shaders/Common/color_spaces.glinc"

layout(binding = 0) uniform sampler2D input_sampler;
layout(binding = 1) uniform sampler2D bloom0;
layout(binding = 2) uniform sampler2D bloom1;
layout(binding = 3) uniform sampler2D bloom2;
layout(binding = 4) uniform sampler2D bloom3;
layout(binding = 5) uniform sampler2D bloom4;
layout(binding = 6) uniform sampler2D bloom5;
layout(binding = 0) writeonly uniform image2D out_image;

uniform int frame_count;
uniform int hdr_tonemapping_mode;
uniform float exposure;
uniform float real_gamma;
uniform float color_vibrance;
uniform bool checkerboard_rendering;
uniform float bloom_intensity;
uniform float bloom_radius;
uniform float brightness;
uniform float contrast;
uniform float saturation;
uniform int frame_oddness;
uniform vec2 image_size;
uniform vec2 camera_pixel_offset;
uniform bool volume_and_particles;

// Cubic B-spline filtering from four bilinear taps; needs linear filtering on the level.
vec4 sample_bicubic(sampler2D tex, vec2 uv) {
    vec2 wh = vec2(textureSize(tex, 0));
    vec2 q = uv * wh;
    vec2 f = fract(q);
    q -= f;
    vec4 nx = vec4(1.0, 2.0, 3.0, 4.0) - f.x;
    vec4 sx = nx * nx * nx;
    vec4 bx = vec4(sx.x, sx.y - 4.0 * sx.x, sx.z - 4.0 * sx.y + 6.0 * sx.x, 0.0);
    bx.w = 6.0 - bx.x - bx.y - bx.z;
    bx /= 6.0;
    vec4 ny = vec4(1.0, 2.0, 3.0, 4.0) - f.y;
    vec4 sy = ny * ny * ny;
    vec4 by = vec4(sy.x, sy.y - 4.0 * sy.x, sy.z - 4.0 * sy.y + 6.0 * sy.x, 0.0);
    by.w = 6.0 - by.x - by.y - by.z;
    by /= 6.0;
    vec4 c4 = vec4(q.x - 0.5, q.x + 1.5, q.y - 0.5, q.y + 1.5);
    vec4 s = vec4(bx.x + bx.y, bx.z + bx.w, by.x + by.y, by.z + by.w);
    vec4 o = (c4 + vec4(bx.y, bx.w, by.y, by.w) / s) / wh.xxyy;
    vec4 s0 = texture(tex, o.xz);
    vec4 s1 = texture(tex, o.yz);
    vec4 s2 = texture(tex, o.xw);
    vec4 s3 = texture(tex, o.yw);
    float wx = s.x / (s.x + s.y);
    float wy = s.z / (s.z + s.w);
    return mix(mix(s3, s2, wx), mix(s1, s0, wx), wy);
}

float bloom_k(float s) { return clamp(mix(s, 1.0, bloom_radius), 0.0, 1.0); }

vec4 fetch_clamped(ivec2 p) {
    return texelFetch(input_sampler, clamp(p, ivec2(0), textureSize(input_sampler, 0) - 1), 0);
}

vec4 checkerboard_candidate(ivec2 p, vec4 col) {
    vec4 n[4] = vec4[4](fetch_clamped(p + ivec2(-1, 0)), fetch_clamped(p + ivec2(0, -1)),
                        fetch_clamped(p + ivec2(1, 0)), fetch_clamped(p + ivec2(0, 1)));
    vec4 m = 0.25 * (n[0] + n[1] + n[2] + n[3]);
    vec4 dmix = vec4(0.0);
    vec4 dprev = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        dmix += abs(n[i] - m);
        dprev += abs(n[i] - col);
    }
    return luma(dprev.rgb) <= luma(dmix.rgb) ? col : m;
}

void main() {
    ivec2 p = ivec2(spread_global_invocation_id().xy);
    vec4 col = texelFetch(input_sampler, p, 0);
    float a0 = col.a;
    if (checkerboard_rendering && !volume_and_particles && ((p.x + p.y + frame_oddness) & 1) == 1)
        col = checkerboard_candidate(p, col);
    if (bloom_intensity > 0.0) {
        vec2 uv = (vec2(p) + camera_pixel_offset) / image_size;
        vec4 bloom = 0.1 * sample_bicubic(bloom0, uv) + 0.2 * bloom_k(0.5) * sample_bicubic(bloom1, uv) +
                     0.3 * bloom_k(0.0) * sample_bicubic(bloom2, uv) +
                     0.5 * bloom_k(-0.5) * sample_bicubic(bloom3, uv) +
                     0.7 * bloom_k(-1.0) * sample_bicubic(bloom4, uv) +
                     1.0 * bloom_k(-1.5) * sample_bicubic(bloom5, uv);
        col += 0.2 * bloom_intensity * bloom;
    }
    col.rgb *= exposure;
    col = do_tonemap(col, hdr_tonemapping_mode);
    vec3 rgb = col.rgb;
    float sat = max(rgb.r, max(rgb.g, rgb.b)) - min(rgb.r, min(rgb.g, rgb.b));
    rgb = clamp(mix(vec3(luma(rgb)), rgb, 1.0 + color_vibrance * (1.0 - sign(color_vibrance) * sat)), 0.0, 1.0);
    rgb = (rgb - 0.5) * (1.0 + contrast) + 0.5 + brightness;
    rgb = max(vec3(0.0), mix(vec3(luma(rgb)), rgb, saturation + 1.0));
    if (real_gamma > 0.0) rgb = pow(rgb, vec3(1.0 / real_gamma));
    imageStore(out_image, p, vec4(rgb, a0));
}
