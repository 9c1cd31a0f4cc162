#version 440 core
// The viewport presentation: the simulator's image with the accumulated overlay
// composited over it (premultiplied "over" in linear light), or, for debugging, one slice
// of a volume texture shown by value.

in vec2 v_uv;
layout(location = 0) out vec4 o_color;

uniform bool render_viewport;
uniform float slice;
uniform int slice_direction;
uniform float min_range;
uniform float max_range;
uniform float scale;
uniform ivec3 swizzles;
uniform bool as_uint;
uniform bool show_clipped;
uniform bool show_nan;
uniform bool show_inf;
uniform bool log_colors;
uniform vec3 clipped_color;
uniform vec3 nan_color;
uniform vec3 inf_color;
uniform vec2 pixel_ratio;
uniform bool render_overlay;
uniform bool straight_alpha;

layout(binding = 0) uniform sampler2D image_sampler;
layout(binding = 1) uniform sampler2D overlay_sampler;
layout(binding = 2) uniform sampler3D volume_sampler;
layout(binding = 3) uniform usampler3D volume_sampler_uint;

vec3 swizzled(vec4 v) {
    const ivec3 i = clamp(swizzles, ivec3(0), ivec3(3));
    return vec3(v[i.x], v[i.y], v[i.z]);
}

// One colour per decade from 1e-7 up, brightening towards white within the decade.
vec3 decade_color(float v) {
    const vec3 bases[8] = vec3[8](vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1), vec3(1, 1, 0), vec3(1, 0, 1),
                                  vec3(0, 1, 1), vec3(1, 0.5, 0), vec3(1, 1, 1));
    const float l = log(abs(v)) / log(10.0);
    const float f = floor(l + 7.0);
    if (f < 0.0) return vec3(0.0);
    if (f >= 8.0) return vec3(1.0);
    const float i = floor(255.0 * (l + 7.0 - f));
    return mix(bases[int(f)], vec3(1.0), pow(i / 255.0, 2.2));
}

vec4 present_viewport() {
    vec4 s = texture(image_sampler, v_uv);
    s.rgb = pow(max(s.rgb, vec3(0.0)), vec3(2.2));
    if (straight_alpha) s.rgb *= s.a;
    vec4 o = vec4(0.0);
    if (render_overlay) {
        const ivec2 texel = ivec2(v_uv * vec2(textureSize(overlay_sampler, 0)) * pixel_ratio);
        o = texelFetch(overlay_sampler, texel, 0);
    }
    const vec4 result = s * (1.0 - o.a) + o;
    return vec4(pow(max(result.rgb, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}

vec4 present_volume_slice() {
    vec3 uvw = vec3(v_uv, slice);
    if (slice_direction == 0) uvw = vec3(slice, v_uv.x, v_uv.y);
    if (slice_direction == 1) uvw = vec3(v_uv.x, slice, v_uv.y);
    const vec4 s = as_uint ? vec4(texture(volume_sampler_uint, uvw)) : texture(volume_sampler, uvw);
    if (show_nan && any(isnan(s))) return vec4(nan_color, 1.0);
    if (show_inf && any(isinf(s))) return vec4(inf_color, 1.0);
    vec3 c;
    if (log_colors)
        c = decade_color(length(swizzled(s) / scale));
    else
        c = swizzled((s / scale - min_range) / (max_range - min_range));
    if (show_clipped && (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0))))) c = clipped_color;
    return vec4(c, 1.0);
}

void main() { o_color = render_viewport ? present_viewport() : present_volume_slice(); }
