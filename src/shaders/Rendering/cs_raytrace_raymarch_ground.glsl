#version 460 core
layout(local_size_x = 16, local_size_y = 16) in;
#include "shaders/Common/spread_groups.glinc"

// The ground plane below the simulation box, one invocation per pixel and one dispatch per
// light, each adding to the last. "shadow_pass" picks what is written:
//   0 the lit ground over the background   1 the shadow mask of the lights
//   2 a white ground lit without the volume's scattered light
//   3 transparent black                    4 the volume's scattered light on the ground

#include "shaders/Common/enums.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Common/dither.glinc"
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/sample_tricubic.glinc"
#include "shaders/Rendering/Includes/types_raymarch.glinc"
#include "shaders/Rendering/Includes/camera_ray.glinc"

layout(binding = 0) uniform sampler3D voxel_sampler;
layout(binding = 1) uniform sampler3D mip0_sampler;
layout(binding = 2) uniform sampler3D mip1_sampler;
layout(binding = 3) uniform sampler2D background_sampler;
layout(binding = 4) uniform sampler2D sky_palette;
layout(binding = 0) writeonly uniform image2D raytrace_image;

uniform vec3 light_counter_offset;
uniform float ground_distance;
uniform float ground_scale;
uniform vec3 ground_grid_color;
uniform vec3 ground_primary;
uniform vec3 ground_secondary;
uniform vec3 ground_major_grid;
uniform vec3 ground_minor_grid;
uniform vec3 ground_axis_x;
uniform vec3 ground_axis_y;
uniform float ground_axis_thickness;
uniform float ground_major_thickness;
uniform float ground_minor_thickness;
uniform float ground_grid_smoothing;
uniform float ground_shadow;
uniform int ground_style;
uniform float ground_lit_radius;
uniform bool unlit;
uniform int shadow_pass;
uniform ivec2 pixel_offset;

uniform int light_mode;
uniform vec3 light_position;
uniform vec3 light_color;
uniform vec3 light_dir;
uniform float light_bulb_size;
uniform float light_cone_ramp;
uniform float opening_angle;
uniform float opening_angle_pen;
uniform vec3 ambient_color;
uniform float ambient_inherit_sky;
uniform float light_inherit_sun;

const int NO_LIGHT = 99;
const int MODE_LIT = 0;
const int MODE_SHADOW_MASK = 1;
const int MODE_WHITE = 2;
const int MODE_CLEAR = 3;
const int MODE_SCATTERING = 4;
const float SUN_DISTANCE = 10000.0;

vec3 box_size() {
    return vec3(textureSize(voxel_sampler, 0)) * scaling;
}

float plane_z() {
    return -0.5 * box_size().z - ground_distance;
}

// Where the ray through `pixel` meets the plane; false when it rises, runs parallel or
// meets the plane behind a perspective camera.
bool plane_hit(vec2 pixel, vec2 size, out vec3 P, out vec3 d, out float t) {
    vec3 o;
    camera_ray(pixel, size, o, d);
    P = vec3(0.0);
    t = 0.0;
    if (d.z >= 0.0) return false;
    t = (plane_z() - o.z) / d.z;
    if (!use_orthographic && t <= 0.0) return false;
    P = o + t * d;
    return true;
}

// ---- patterns ----

float tri(float x) {
    return 1.0 - 2.0 * abs(fract(x / 2.0) - 0.5);
}

vec2 tri(vec2 x) {
    return vec2(tri(x.x), tri(x.y));
}

// Weight of a line centred at 0 of the given thickness, smoothed over the pixel footprint.
vec2 line_weight(vec2 x, float thickness, vec2 w) {
    vec2 edge = max(ground_grid_smoothing * w, vec2(1e-6));
    return vec2(1.0) - smoothstep(-edge, edge, abs(x) - 0.5 * thickness * w);
}

vec3 grid_colour(vec2 P, vec2 dx, vec2 dy) {
    float k = 0.1 * ground_scale;
    vec2 q = k * P;
    vec2 w = abs(k * dx) + abs(k * dy);
    vec2 minor_cell = mod(q + 0.05, 0.1) - 0.05;
    vec2 major_cell = mod(q + 0.5, 1.0) - 0.5;
    float rho = length(q);
    float minor_strength = exp(-pow(rho / 20.0, 2.0));
    float major_strength = exp(-pow(rho / 40.0, 2.0));
    float axis_strength = edge_step(100000.0, 10000.0, rho);
    vec2 axis = line_weight(q, ground_axis_thickness, w) * axis_strength;
    vec2 minor = line_weight(minor_cell, ground_minor_thickness, w) * minor_strength;
    vec2 major = line_weight(major_cell, ground_major_thickness, w) * major_strength;
    vec3 c = mix(ground_minor_grid, ground_grid_color, minor_strength);
    c = mix(c, ground_minor_grid, minor.x);
    c = mix(c, ground_minor_grid, minor.y);
    c = mix(c, ground_major_grid, major.x);
    c = mix(c, ground_major_grid, major.y);
    c = mix(c, ground_axis_y, axis.x);
    return mix(c, ground_axis_x, axis.y);
}

vec3 checkerboard_colour(vec2 P, vec2 dx, vec2 dy) {
    float k = 0.0001 + ground_scale;
    vec2 w = max(abs(2.0 * k * dx), abs(2.0 * k * dy)) + 0.01;
    vec2 I = (tri(k * P + 0.5 * w) - tri(k * P - 0.5 * w)) / w;
    return mix(ground_primary, ground_secondary, 0.5 - 0.5 * I.x * I.y);
}

vec3 noise_colour(vec2 P, vec3 d, float t) {
    float k = 0.0001 + ground_scale;
    float pattern = noise_FBM_in3D_out1D(vec3(4.0 * k * P, 0.5));
    pattern = mix(pattern, 0.5, (1.0 - abs(d.z)) * clamp(0.001 * t, 0.0, 1.0));
    return mix(ground_primary, ground_secondary, pattern);
}

// The pattern's colour at the hit, alpha 1; transparent black without a ground.
vec4 pattern_colour(ivec2 index, vec2 size, vec3 P, vec3 d, float t) {
    if (ground_style == GROUND_STYLE_NONE) return vec4(0.0);
    if (ground_style == GROUND_STYLE_UNIFORM) return vec4(ground_primary, 1.0);
    // The footprint of the pixel on the plane: the hits one pixel right and one up.
    vec3 Pr, Pu, dr, du;
    float tr, tu;
    if (!plane_hit(vec2(index) + vec2(1.5, 0.5), size, Pr, dr, tr)) Pr = P;
    if (!plane_hit(vec2(index) + vec2(0.5, 1.5), size, Pu, du, tu)) Pu = P;
    vec2 dx = Pr.xy - P.xy, dy = Pu.xy - P.xy;
    if (ground_style == GROUND_STYLE_GRID) return vec4(grid_colour(P.xy, dx, dy), 1.0);
    if (ground_style == GROUND_STYLE_CHECKERBOARD) return vec4(checkerboard_colour(P.xy, dx, dy), 1.0);
    if (ground_style == GROUND_STYLE_NOISE) return vec4(noise_colour(P.xy, d, t), 1.0);
    return vec4(0.0);
}

// ---- light ----

vec3 scattered_light(vec3 P) {
    vec3 S = vec3(ivec3(box_size()));
    vec3 x = P + light_counter_offset + 0.5 * S;
    vec3 u = (x + 0.5) / S;
    vec2 edge = vec2(edge_step(0.55, 0.45, abs(u.x - 0.5)), edge_step(0.55, 0.45, abs(u.y - 0.5)));
    u.xy = clamp(u.xy, vec2(0.05), vec2(0.95));
    u.z = clamp(-ground_distance / S.z, 0.01, 0.99);
    vec3 size = vec3(textureSize(mip0_sampler, 0));
    return sample_tricubic(mip0_sampler, u, size).yzw * scattering_intensity_ground * edge.x * edge.y;
}

float distance_factor(float D) {
    if (light_mode == LIGHT_MODE_DIRECTIONAL) return 1.0;
    float rb = light_bulb_size;
    float l = max(0.0, D - rb);
    return 20000.0 / max(l * l + rb * rb + l * sqrt(l * l + rb * rb), 1e-6);
}

float cone_factor(vec3 L) {
    if (light_mode != LIGHT_MODE_SPOT) return 1.0;
    float span = opening_angle_pen - opening_angle;
    float inside = span != 0.0 ? clamp((dot(L, light_dir) - opening_angle) / span, 0.0, 1.0)
                               : step(opening_angle, dot(L, light_dir));
    return pow(inside, light_cone_ramp);
}

// Density integrated through the box from x towards L; `missed` when a directional ray
// never enters the box.
float shadow_integral(vec3 x, vec3 L, float D, ivec2 index, out bool missed) {
    vec3 S = box_size();
    vec3 half_size = 0.5 * (S + 1.0);
    vec2 t = box_intersection(x, L, half_size);
    missed = !(t.x <= t.y) || t.y < 0.0;
    if (missed) return 0.0;
    float entry = max(t.x, 0.0);
    float exit_t = light_mode == LIGHT_MODE_DIRECTIONAL ? t.y : min(t.y, D);
    if (exit_t <= entry) return 0.0;
    vec3 start = x + entry * L + half_size;
    float walked = 2.0 * bayer(uvec2(index));
    float integral = 0.0;
    float previous = 0.0;
    for (int n = 0; n < 16384 && walked < exit_t - entry - 64.0; ++n) {
        vec3 p = start + walked * L;
        float face = min(min(p.x, min(p.y, p.z)), min(S.x - p.x, min(S.y - p.y, S.z - p.z)));
        float density = textureLod(mip1_sampler, (p + 0.5) / S, 0.0).x * smoothstep(0.0, 8.0, face);
        if (n > 0) integral += 0.5 * (previous + density);
        previous = density;
        walked += 1.0;
    }
    return integral;
}

// Unit direction and distance from P towards the current light.
void light_vector(vec3 P, out vec3 L, out float D) {
    if (light_mode == LIGHT_MODE_DIRECTIONAL) {
        L = normalize(use_precomputed_light_dir ? precomputed_light_dir : light_dir);
        D = SUN_DISTANCE;
        return;
    }
    vec3 v = light_position - floor(0.5 * box_size()) - P;
    D = length(v);
    L = D > 0.0 ? v / D : vec3(0.0, 0.0, 1.0);
}

// The light reaching P from the current light: rgb the light, a the occlusion.
vec4 lighting(vec3 P, ivec2 index) {
    vec3 L;
    float D;
    light_vector(P, L, D);
    vec3 x = P + light_counter_offset;
    float nl = clamp(L.z, 0.0, 1.0);
    float df = distance_factor(D);
    bool missed;
    float integral = shadow_integral(x, L, D, index, missed);
    if (missed && light_mode == LIGHT_MODE_DIRECTIONAL) return vec4(vec3(nl), 0.0);
    float a = exp(-integral * ground_shadow);
    if (light_mode != LIGHT_MODE_DIRECTIONAL) a *= smoothstep(0.0, 5.0, light_position.z);
    float light = light_mode == LIGHT_MODE_DIRECTIONAL ? nl * a
                  : light_mode == LIGHT_MODE_POINT      ? a * df
                                                        : nl * a * df * cone_factor(L);
    return vec4(vec3(light), clamp(1.0 - a, 0.0, 1.0));
}

// Transmittance from P towards the current light, for the shadow mask.
float transmittance(vec3 P, ivec2 index) {
    if (light_mode == NO_LIGHT || light_mode == LIGHT_MODE_AMBIENT) return 1.0;
    vec3 L;
    float D;
    light_vector(P, L, D);
    vec3 x = P + light_counter_offset;
    bool missed;
    float integral = shadow_integral(x, L, D, index, missed);
    if (missed && light_mode == LIGHT_MODE_DIRECTIONAL) return 1.0;
    float unshadowed = clamp(L.z, 0.0, 1.0) * distance_factor(D) * cone_factor(L);
    return exp(-integral * ground_shadow * unshadowed);
}

// The light the ground receives at P from the current pass's light, before the pattern.
vec3 received_light(vec3 P, ivec2 index) {
    if (light_mode == NO_LIGHT) return unlit || shadow_pass == MODE_WHITE ? vec3(0.0) : scattered_light(P);
    if (light_mode == LIGHT_MODE_AMBIENT) {
        vec3 sky = texelFetch(sky_palette, ivec2(1, 0), 0).rgb;
        return ambient_color * max(vec3(0.0), mix(vec3(1.0), sky, ambient_inherit_sky));
    }
    vec3 sun = texelFetch(sky_palette, ivec2(0, 0), 0).rgb;
    vec3 colour = max(vec3(0.0), mix(vec3(1.0), sun, light_inherit_sun)) * light_color;
    return lighting(P, index).rgb * colour;
}

// The lit ground over the background term; transparent black where there is no ground.
vec4 ground(ivec2 index, vec2 size, vec3 background) {
    vec3 P, d;
    float t;
    if (!plane_hit(vec2(index) + 0.5, size, P, d, t)) return vec4(0.0);
    vec4 colour = pattern_colour(index, size, P, d, t);
    if (colour.a == 0.0) return vec4(0.0);
    if (shadow_pass == MODE_WHITE) colour.rgb = vec3(1.0);
    vec3 term = light_mode == NO_LIGHT ? vec3(0.0) : background;
    vec3 l = received_light(P, index);
    float centre = length(P - vec3(0.0, 0.0, -0.5 * box_size().z));
    float lit = ground_lit_radius > 0.0 ? edge_step(ground_lit_radius, 0.0, centre) : 0.0;
    return vec4(term + max(vec3(0.0), colour.rgb * lit * l), 1.0);
}

vec4 shadow_mask(ivec2 index, vec2 size, vec3 background) {
    vec3 P, d;
    float t;
    if (!plane_hit(vec2(index) + 0.5, size, P, d, t)) return vec4(0.0);
    vec3 term = light_mode == NO_LIGHT ? vec3(0.0) : background;
    return vec4(term + max(0.0, 1.0 - transmittance(P, index)), 1.0);
}

void main() {
    ivec2 index = pixel_of_invocation(pixel_offset + ivec2(spread_global_invocation_id().xy));
    ivec2 size = imageSize(raytrace_image);
    if (any(greaterThanEqual(index, size))) return;
    vec4 px = texelFetch(background_sampler, clamp(index, ivec2(0), textureSize(background_sampler, 0) - 1), 0);
    if (shadow_pass == MODE_SHADOW_MASK) {
        px = shadow_mask(index, vec2(size), px.rgb);
    } else if (shadow_pass == MODE_CLEAR) {
        px = vec4(0.0);
    } else if (shadow_pass == MODE_SCATTERING) {
        vec3 P, d;
        float t;
        px = plane_hit(vec2(index) + 0.5, vec2(size), P, d, t) ? vec4(scattered_light(P), 1.0) : vec4(0.0);
    } else {
        vec4 g = ground(index, vec2(size), px.rgb);
        px = mix(px, g, g.a);
    }
    imageStore(raytrace_image, index, px);
}
