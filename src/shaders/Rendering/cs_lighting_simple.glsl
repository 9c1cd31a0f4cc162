#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// One light's pass over the shadow volume: the light reaching each lit voxel through the
// smoke (marched towards the light over finer, then coarser mip levels), added to what
// earlier passes stored. The first pass also writes the ambient-occlusion alpha.
// light_mode: 0 directional, 1 point, 2 spot, 3 ambient, 4 initial pass only.
// A variant may fix the light mode when it is built (the row's constant; -1 leaves it to
// the uniform): a CPU driver runs the code of every mode, and of every level of the march
// in each step, unless the program leaves it out. The fixed variant also marches each
// level in a loop of its own, so that a step reads only its own level.
#define FIXED_LIGHT_MODE COOL_COMPILE_TIME_CONSTANT0
// A variant may also leave out the reads of an occlusion ring where they can only add 0,
// as the ring reach volume says (one texel per block of voxels, one channel per ring).
// The loop then has no taps for that voxel: a CPU driver runs a loop only as often as its
// longest lane needs, while it runs a skipped branch anyway.
#define SKIP_EMPTY_RINGS COOL_COMPILE_TIME_CONSTANT1

#include "shaders/Common/constants.glinc"
#include "shaders/Common/enums.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Common/spread_groups.glinc"
#include "shaders/Rendering/ring_blocks.glinc"

layout(binding = 0) uniform sampler3D voxel_sampler;
layout(binding = 1) uniform sampler3D mip0_sampler;
layout(binding = 2) uniform sampler3D mip1_sampler;
layout(binding = 3) uniform sampler3D mip2_sampler;
layout(binding = 4) uniform sampler3D mip3_sampler;
layout(binding = 5) uniform sampler3D low_voxel_sampler;
layout(binding = 6) uniform sampler3D shadow_sampler;
layout(binding = 7) uniform sampler2D sky_palette;
#if SKIP_EMPTY_RINGS
layout(binding = 8) uniform sampler3D ring_reach_sampler;
#endif
layout(binding = 0, rgba16f) uniform image3D shadow_image;

uniform float shadowing_intensity;
uniform float shapes_shadowing_intensity;
uniform float spread;
uniform float quality_multiplier;
uniform float upscale;
uniform float inverse_upscale;
uniform bool force_complete_lighting;
uniform float max_shadow_density;
uniform vec3 viewdir;
uniform vec3 viewpos;
uniform vec3 extinction_color;
uniform float powder_intensity;
uniform float mopf_attenuation;
uniform float mopf_contribution;
uniform float mopf_phase_attenuation;
uniform float mopf_phase_excentricity;
uniform int mopf_octaves;
uniform float masking_low_freq, masking_med_freq, masking_hi_freq, masking_normalization;
uniform bool initial_pass;
uniform bool pure_shadow;
uniform bool occlusion_cache;
uniform bool no_raymarch_mips;
uniform int light_mode;
uniform vec3 light_position;
uniform vec3 light_color;
uniform float light_bulb_size;
uniform float light_cone_ramp;
uniform float light_inherit_sun;
uniform float opening_angle;
uniform float opening_angle_pen;
uniform vec3 dir;
uniform vec3 ambient_color;
uniform float ambient_shadowing;
uniform vec3 ambient_occlusion_color;
uniform float ambient_inherit_sky;

// Each march level stops after this many samples whatever its distance says, so a
// light at a non-finite position cannot hold the GPU.
const int MAX_LEVEL_STEPS = 4096;
// Keeps the falloff and the spot cone finite for a light sitting on a voxel.
const float MIN_DENOMINATOR = 1e-6;

vec3 N;

int mode() {
    return FIXED_LIGHT_MODE < 0 ? light_mode : FIXED_LIGHT_MODE;
}

vec4 voxel_at(vec3 p) {
    return texture(voxel_sampler, p / N);
}

vec4 voxel_texel(vec3 p) {
    return texelFetch(voxel_sampler, clamp(ivec3(p), ivec3(0), textureSize(voxel_sampler, 0) - 1), 0);
}

float occlusion_ring(vec3 v, float radius, bool may_reach) {
    const float w = (1.0 - 1.0 / 1.3915) * (1.0 - 1.0 / 1.3915);
    float sum = 0.0;
    int taps = may_reach ? 27 : 0;
    for (int k = 0; k < taps; ++k) {
        vec3 o = vec3(k % 3, (k / 3) % 3, k / 9) - 1.0;
        vec4 s = voxel_at(v + 0.5 + 0.25 * radius * viewdir + radius * o);
        sum += w * clamp(4.0 * (s.x + s.z), 0.0, 1.0);
    }
    float count = 27.0 * w;
    return smoothstep(0.2 * count, count, sum);
}

float henyey_greenstein(float g, float theta) {
    return (PI / 4.0) * (1.0 - g * g) / (1.0 + g * g - 2.0 * g * pow(clamp(theta, 0.0, 1.0), 1.5));
}

vec4 mip_sample(int level, vec3 p) {
    if (level == 0) return texture(mip0_sampler, (p + 1.0) / N);
    if (level == 1) return texture(mip1_sampler, (p + 2.0) / N);
    if (level == 2) return texture(mip2_sampler, (p + 4.0) / N);
    return texture(mip3_sampler, (p + 8.0) / N);
}

float local_density(vec3 v) {
    vec4 c = voxel_texel(v);
    for (int k = 0; k < 8; ++k) c = max(c, voxel_texel(v + quality_multiplier * (vec3(k & 1, (k >> 1) & 1, k >> 2) * 2.0 - 1.0)));
    float x = max(min(max_shadow_density, c.x), 100.0 * texture(mip0_sampler, (v + 1.0) / N).x);
    float density = min(max_shadow_density, x) + min(1.0, c.z) +
                    min(max_shadow_density, texture(mip1_sampler, (v + 2.5) / N).x);
    for (int a = 0; a < 3; ++a) {
        vec3 e = vec3(0.0);
        e[a] = 4.0;
        density += min(max_shadow_density, texture(mip1_sampler, (v + e + 2.5) / N).w) +
                   min(max_shadow_density, texture(mip1_sampler, (v - e + 2.5) / N).w);
    }
    return density;
}

// The state of the march towards the light, carried from level to level.
struct March {
    vec3 p;
    float t, s;
    vec3 step_vec;
    float m, b, D, previous, integral;
};

// The march over one level: the voxels (-1) or a mip level, until `end`.
void march_level(int level, float end, float speed, float k, inout March a) {
    for (int n = 0; n < MAX_LEVEL_STEPS && a.t < end + a.s; ++n) {
        float sample_value;
        if (level < 0) {
            float x = min(max_shadow_density, voxel_at(a.p + 0.5).x);
            float y = texture(mip0_sampler, (a.p + 1.0) / N).y;
            sample_value = max(x * shadowing_intensity, a.D * y * shapes_shadowing_intensity) * a.m;
            a.D = max(1.0, 0.9 * a.D);
        } else {
            vec4 mip = mip_sample(level, a.p);
            sample_value = max(min(max_shadow_density, mip.x) * shadowing_intensity,
                               mip.y * shapes_shadowing_intensity) * a.m;
        }
        a.integral += (a.previous + sample_value) * min(a.b, 1.0) / 2.0;
        a.previous = sample_value;
        a.b += speed;
        a.p += a.step_vec;
        a.t += a.s;
        a.s *= k;
        a.step_vec *= k;
        a.m *= k;
    }
}

void main() {
    ivec3 g = ivec3(spread_global_invocation_id());
    ivec3 size = imageSize(shadow_image);
    float q = quality_multiplier;
    if (any(greaterThanEqual(g, size / int(q)))) return;
    N = vec3(size);
    vec3 v = q * vec3(g);

    vec3 step_vec = 2.0 * dir;
    float m = 2.0;
    vec2 hit = box_intersection(v - 0.5 * N, dir, 0.5 * (N + 1.0));
    float d = hit.x > 0.0 ? hit.x : hit.y;
    float k = 1.05;
    vec3 L = dir;
    float light_distance = 0.0;
    vec3 origin = v;
    if (mode() != LIGHT_MODE_DIRECTIONAL) {
        vec3 delta = light_position - v;
        light_distance = length(delta);
        L = delta / (light_distance + 0.001);
        d = max(1.0, light_distance);
        step_vec = -2.0 * delta / d;
        origin = light_position;
        k = 1.0;
    }
    float s = max(length(step_vec), 0.01);
    float t = 4.0 * s * (mode() != LIGHT_MODE_DIRECTIONAL ? 0.18 : 1.0);
    float r = mix(0.35 * min(N.x, min(N.y, N.z)), 0.075 * min(N.x, min(N.y, N.z)), spread / 2.5);

#if SKIP_EMPTY_RINGS
    bvec3 ring_reads = greaterThan(texelFetch(ring_reach_sampler, ivec3(v) / RING_BLOCK, 0).xyz, vec3(0.0));
#else
    bvec3 ring_reads = bvec3(true);
#endif
    bool lit_kind = mode() == LIGHT_MODE_DIRECTIONAL || mode() == LIGHT_MODE_POINT || mode() == LIGHT_MODE_SPOT;
    float ring2 = initial_pass || lit_kind ? occlusion_ring(v, 8.0, ring_reads.z) : 0.0;
    vec4 texel;
    float integral;
    float stored;
    if (initial_pass) {
        float ring1 = occlusion_ring(v, 4.0, ring_reads.y), ring0 = occlusion_ring(v, 2.0, ring_reads.x);
        float alpha = max(0.0, (ring2 * masking_low_freq + ring1 * masking_med_freq + ring0 * masking_hi_freq) *
                                   masking_normalization);
        integral = 0.25 * ring2;
        texel = vec4(0.0, 0.0, 0.0, alpha);
        stored = 0.0;
        if (occlusion_cache) imageStore(shadow_image, g, vec4(0.0));
    } else {
        texel = imageLoad(shadow_image, g);
        integral = 0.0;
        stored = texel.x;
    }

    if (lit_kind) {
        vec3 p = origin - step_vec;
        if (local_density(v) > 0.0 || force_complete_lighting) {
            if (!initial_pass) integral += 0.25 * ring2;
            float speed = 0.05 / shadowing_intensity;
            float ends[5] = float[5](min(r, d), min(2.0 * r, d), min(4.0 * r, d), min(8.0 * r, d), min(1000.0, d));
            March march = March(p, t, s, step_vec, m, 1.0, 2.0, 0.0, integral);
#if FIXED_LIGHT_MODE < 0
            for (int level = -1; level < 4; ++level) {
                if (level >= 0 && no_raymarch_mips) break;
                march_level(level, ends[level + 1], speed, k, march);
            }
#else
            march_level(-1, ends[0], speed, k, march);
            if (!no_raymarch_mips) {
                march_level(0, ends[1], speed, k, march);
                march_level(1, ends[2], speed, k, march);
                march_level(2, ends[3], speed, k, march);
                march_level(3, ends[4], speed, k, march);
            }
#endif
            p = march.p;
            step_vec = march.step_vec;
            integral = march.integral;
        } else {
            integral = 10.0;
        }
        float theta = dot(-normalize(viewpos - p), L);
        float sigma = sqrt(0.1 * integral);
        vec3 sun = texelFetch(sky_palette, ivec2(0, 0), 0).rgb;
        vec3 lc = max(vec3(0.0), mix(vec3(1.0), sun, light_inherit_sun)) * light_color;
        float powder = saturate(mix(1.0, 1.0 - exp(-2.0 * integral), powder_intensity));
        float a = 1.0, contribution = 1.0, e = 1.0;
        vec3 colour = vec3(0.0);
        // 50 octaves is the parameter's upper bound; a file can hold any count.
        for (int o = 0; o < min(mopf_octaves, 64); ++o) {
            colour += contribution * lc * henyey_greenstein(mopf_phase_excentricity * e, theta) *
                      exp(-integral * a * extinction_color) * powder;
            a *= mopf_attenuation;
            contribution *= mopf_contribution;
            e *= 1.0 - mopf_phase_attenuation;
        }
        if (mode() != LIGHT_MODE_DIRECTIONAL) {
            float rb = light_bulb_size;
            float l = max(0.0, light_distance - rb);
            colour *= 2000.0 / max(l * l + rb * rb + l * sqrt(l * l + rb * rb), MIN_DENOMINATOR);
        }
        if (mode() == LIGHT_MODE_SPOT) {
            float width = opening_angle_pen - opening_angle;
            if (abs(width) < MIN_DENOMINATOR) width = MIN_DENOMINATOR;
            float cone = clamp((dot(-normalize(step_vec), dir) - opening_angle) / width, 0.0, 1.0);
            colour *= cone > 0.0 ? pow(cone, light_cone_ramp) : 0.0;
        }
        if (pure_shadow) colour = vec3(clamp(sigma, 0.0, 1.0));
        if (occlusion_cache) {
            imageStore(shadow_image, g, vec4(max(stored, sigma)));
            return;
        }
        texel.rgb += colour;
    } else if (mode() == LIGHT_MODE_AMBIENT) {
        float limit = 1000.0 * max_shadow_density;
        vec3 n = vec3(0.0);
        float occluders = 0.0;
        for (int ax = 0; ax < 3; ++ax) {
            vec3 e = vec3(0.0);
            e[ax] = 8.0;
            float lo = min(limit, voxel_at(v - e + 0.5).x);
            float hi = min(limit, voxel_at(v + e + 0.5).x);
            n[ax] = lo - hi;
            occluders += min(max_shadow_density, lo) + min(max_shadow_density, hi);
        }
        n /= length(n) + 0.001;
        vec3 sky = max(vec3(0.0), mix(vec3(1.0), texelFetch(sky_palette, ivec2(1, 0), 0).rgb, ambient_inherit_sky));
        texel.rgb += mix(ambient_color, ambient_occlusion_color, acos(clamp(n.z, -1.0, 1.0)) / 3.1415) * 2.0 *
                     exp(-occluders * ambient_shadowing) * sky;
    }
    imageStore(shadow_image, g, texel);
}
