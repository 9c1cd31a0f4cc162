#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;
#include "shaders/Common/spread_groups.glinc"

// Shapes and particles join the scattering source of the first mip level, in place:
// light-emitting colliders and emitters add their glow, shadow casters their occlusion,
// particles their light. Eight supersamples per half-resolution voxel.

#define ANIMATION_UNIT -2
#include "shaders/Utils/mip_shapes.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Utils/mip_particles.glinc"

layout(binding = 0) uniform sampler3D mip0_sampler;
layout(binding = 0) writeonly uniform image3D mip0_image;

uniform float shapes_shadowing_intensity;
uniform float shadowing_intensity;
uniform float shapes_emissive_intensity;
uniform float particles_contribution_to_scattering;

// Inside a shape's surface band (mask + 1 below 1.5) a supersample counts as covered.
const float COVERED = 1.5;

struct Coverage {
    float lowest;
    float highest_weight;
    float weight;
};

// A collider's mask is offset by one; an emitter's unramped mask is taken as it is.
Coverage coverage(ivec3 i, int index, bool of_collider) {
    Coverage k = Coverage(1e9, 0.0, 0.0);
    for (int s = 0; s < 8; ++s) {
        vec3 q = vec3(2 * i + ivec3(s & 1, (s >> 1) & 1, (s >> 2) & 1)) + 0.5;
        float w;
        float m = of_collider ? get_collider_mask(q, index, w) + 1.0 : get_emitter_mask_noramp(q, index, w);
        k.lowest = min(k.lowest, m);
        k.highest_weight = max(k.highest_weight, w);
        if (m < COVERED) k.weight += 0.125;
    }
    return k;
}

void main() {
    ivec3 i = ivec3(spread_global_invocation_id());
    if (any(greaterThanEqual(i, imageSize(mip0_image)))) return;
    vec3 extra = vec3(0.0);
    float occlusion = 0.0;
    for (int c = 0; c < colliderCount && c < 8; ++c) {
        Coverage k = coverage(i, c, true);
        bool touched = k.lowest < COVERED && k.highest_weight > 0.1;
        if ((collider[c].flags & COLLIDER_FLAG_COLLIDER_EMIT_LIGHT) != 0u && touched)
            extra += collider[c].collider_emissive * shapes_emissive_intensity * k.weight;
        if ((collider[c].flags & COLLIDER_FLAG_SHADOW_CASTER) != 0u && touched &&
            length(collider[c].collider_emissive) < 0.1)
            occlusion = edge_step(2.0, COVERED, k.lowest) * k.weight;
    }
    for (int e = 0; e < emitterCount && e < 8; ++e) {
        Coverage k = coverage(i, e, false);
        extra += emitter[e].emitter_emissive * k.weight;
        if ((emitter[e].flags & EMITTER_FLAG_SHADOW_CASTER) != 0u && k.lowest < COVERED)
            occlusion = edge_step(2.0, COVERED, k.lowest) * k.weight;
    }
    if (particles_contribution_to_scattering > 0.0) extra += particle_light(i) * particles_contribution_to_scattering;
    vec4 mip0 = texelFetch(mip0_sampler, i, 0);
    imageStore(mip0_image, i, vec4(max(mip0.x * shadowing_intensity, occlusion * shapes_shadowing_intensity),
                                   mip0.yzw + extra));
}
