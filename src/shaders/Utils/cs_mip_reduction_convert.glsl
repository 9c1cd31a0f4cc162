#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The first mip level at half resolution. Density mode (convert_mode 1): a smoothed
// density with the occlusion of shadow-casting shapes and particles. Scattering modes (2, 3): the light
// re-emitted by flames and the direct light, with an ambient term. Reads clamp into the
// grid: GL leaves texel fetches outside it undefined.

#define ANIMATION_UNIT 0
#include "shaders/Utils/mip_shapes.glinc"
#include "shaders/Rendering/Includes/types_raymarch.glinc"
#include "shaders/Utils/mip_particles.glinc"

layout(binding = 0) uniform sampler3D voxel_sampler;
layout(binding = 1) uniform sampler3D shadow_sampler;
layout(binding = 2) uniform sampler1DArray gradients_sampler;
layout(binding = 0) writeonly uniform image3D mip0_image;
layout(binding = 2) writeonly uniform image3D ext_image;

#include "shaders/Common/volumetric_colors.glinc"

uniform int convert_mode;
uniform float flames_contribution_scattering;
uniform float direct_contribution_scattering;
uniform float lighting_quality_multiplier;
uniform bool inject_occlusion;

// Closer than this to a caster's surface (mask + 1) a voxel is fully occluded; beyond
// the far edge not at all.
const float CASTER_INSIDE = -0.5;
const float CASTER_OUTSIDE = 1.25;

vec4 voxel(ivec3 p) {
    return texelFetch(voxel_sampler, clamp(p, ivec3(0), textureSize(voxel_sampler, 0) - 1), 0);
}

float nearest_caster(vec3 p) {
    float m = 1e9;
    for (int c = 0; c < colliderCount && c < 8; ++c) {
        if ((collider[c].flags & COLLIDER_FLAG_SHADOW_CASTER) == 0u) continue;
        float weight;
        float d = get_collider_mask(p, c, weight) + 1.0;
        if (weight > 0.1) m = min(m, d);
    }
    for (int e = 0; e < emitterCount && e < 8; ++e) {
        if ((emitter[e].flags & EMITTER_FLAG_SHADOW_CASTER) == 0u) continue;
        float weight;
        float d = get_emitter_mask_noramp(p, e, weight) + 1.0;
        if (weight > 0.1) m = min(m, d);
    }
    return m;
}

float ambient(ivec3 s) {
    float sum = 0.0;
    if (convert_mode == 2) {
        const ivec3 o[8] = ivec3[8](ivec3(0, 0, 1), ivec3(0, 0, 2), ivec3(0, 0, 6), ivec3(0, 0, 16), ivec3(6, 6, 12),
                                    ivec3(6, -6, 12), ivec3(-6, 6, 12), ivec3(-6, -6, 12));
        for (int k = 0; k < 8; ++k) sum += max(0.0, voxel(s + 2 * o[k]).x);
    } else {
        for (int a = 0; a < 3; ++a) {
            ivec3 e = ivec3(0);
            e[a] = 5;
            sum += max(0.0, voxel(s + 2 * e).x) + max(0.0, voxel(s - 2 * e).x);
        }
    }
    return sum;
}

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(i, imageSize(mip0_image)))) return;
    ivec3 s = 2 * i;
    vec4 val = vec4(0.0);
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                vec4 a = voxel(s + 2 * ivec3(x, y, z));
                val += vec4(a.x + a.z + a.w, a.y, a.z, a.w);
            }
    val /= 27.0;
    if (convert_mode == 1) {
        float m = nearest_caster(vec3(s));
        float occlusion = clamp((m - CASTER_OUTSIDE) / (CASTER_INSIDE - CASTER_OUTSIDE), 0.0, 1.0);
        val = vec4(val.x, occlusion, 0.0, val.x + occlusion);
        if (inject_occlusion) val.y += particle_occlusion(i);
    } else {
        vec3 emissive = vec3(0.0);
        if (simulation_mode != SIMULATION_MODE_COLORED_SMOKE)
            emissive = clamp(1.0 - val.x, 0.0, 1.0) * get_fire_color(val.y, val.y, val.x, val.w, 0.0).rgb *
                       flames_contribution_scattering;
        ivec3 lit = clamp(ivec3(vec3(s) / lighting_quality_multiplier), ivec3(0), textureSize(shadow_sampler, 0) - 1);
        vec3 direct = max(vec3(0.0), texelFetch(shadow_sampler, lit, 0).rgb);
        val.yzw = 10.0 * emissive + direct * 0.1 * direct_contribution_scattering;
        imageStore(ext_image, i, vec4(0.5 * ambient(s)));
        float mean = voxel(s).x;
        for (int a = 0; a < 3; ++a) {
            ivec3 e = ivec3(0);
            e[a] = 1;
            mean += voxel(s + e).x + voxel(s - e).x;
        }
        val.x = max(0.0, mean / 7.0);
    }
    imageStore(mip0_image, i, val);
}
