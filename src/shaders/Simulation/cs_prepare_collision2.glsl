#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Per voxel, which of its eight corners lie inside a collider, and the collider velocity
// in voxels that touch one. Tiles far from any collider are entirely open.

#include "shaders/Simulation/Includes/collider_lists.glinc"

layout(binding = 8) uniform usampler3D workgroup_mask_8_sampler;
layout(binding = 0, rgba16f) uniform writeonly image3D velocity_image;
layout(binding = 1, r8ui) uniform writeonly uimage3D collision_image;
uniform float reciprocal_timestep;
uniform ivec3 size;

// The 9^3 corner points of the tile, each evaluated once: (velocity sum, count).
shared uvec2 corners[729];

void main() {
    ivec3 w = ivec3(gl_WorkGroupID);
    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (texelFetch(workgroup_mask_8_sampler, w, 0).x == 0u) {  // the same for the whole group
        imageStore(collision_image, g, uvec4(255u));
        return;
    }
    for (int i = int(gl_LocalInvocationIndex); i < 729; i += 512) {
        ivec3 c = ivec3(i % 9, (i / 9) % 9, i / 81);
        vec3 p = vec3(8 * w + c);
        vec3 v = vec3(0.0);
        float n = 0.0;
        for (int k = 0; k < colliderCount; ++k) {
            if ((collider[k].flags & COLLIDER_FLAG_VOLUME_COLLIDER) == 0u) continue;
            int closest;
            vec3 speed;
            float weight;
            float dist = get_collider_mask_closest(p, k, closest, speed, weight);
            if (dist < 0.5) {
                float t = collider[k].velocity_transfer_volume;
                v += t * (t * get_collider_velocity(p, k, closest) + speed);
                n += 1.0;
            }
        }
        corners[i] = uvec2(packHalf2x16(v.xy), packHalf2x16(vec2(v.z, n)));
    }
    barrier();
    ivec3 lid = ivec3(gl_LocalInvocationID);
    uint mask = 255u;
    float n_sum = 0.0;
    vec3 v_sum = vec3(0.0);
    for (int k = 0; k < 8; ++k) {
        ivec3 c = lid + ivec3(k & 1, (k >> 1) & 1, k >> 2);
        uvec2 point = corners[c.z * 81 + c.y * 9 + c.x];
        vec2 zn = unpackHalf2x16(point.y);
        if (zn.y <= 0.0) continue;
        mask &= ~(1u << uint(k));
        n_sum += zn.y;
        v_sum += zn.y * vec3(unpackHalf2x16(point.x), zn.x);
    }
    if (mask != 255u) imageStore(velocity_image, g, vec4(v_sum / n_sum * reciprocal_timestep / 100.0, 0.0));
    imageStore(collision_image, g, uvec4(mask));
}
