#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Marks the 8^3 tiles near a collider or a blocked face, and their bits in the 16^3 mask.

// Imported models reach this pass through their voxelized tile mask.
#define SKIP_COLLIDER_SDF
#include "shaders/Simulation/Includes/collider_lists.glinc"

layout(binding = 0) uniform sampler3D voxelization_collider_mask_8_sampler;
layout(binding = 0, r32ui) uniform uimage3D workgroup_mask_8;
layout(binding = 1, r32ui) uniform uimage3D workgroup_mask_16;
uniform uint bbox_collision_mask;
uniform ivec3 size;

// The voxelized models' tile mask is read only inside its own extent: without models it
// is a placeholder smaller than the grid.
bool voxelized_tile(ivec3 g) {
    ivec3 extent = textureSize(voxelization_collider_mask_8_sampler, 0);
    if (any(greaterThanEqual(g, extent))) return false;
    return texelFetch(voxelization_collider_mask_8_sampler, g, 0).x != 0.0;
}

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(g, imageSize(workgroup_mask_8)))) return;
    bool mark = voxelized_tile(g);
    if (!mark) {
        vec3 p = vec3(8 * g + 4);
        vec3 hi = vec3(size) - 0.5;
        float d = 1e9;
        if ((bbox_collision_mask & 1u) != 0u) d = min(d, p.z - 0.5);
        if ((bbox_collision_mask & 2u) != 0u) d = min(d, hi.z - p.z);
        if ((bbox_collision_mask & 4u) != 0u) d = min(d, p.x - 0.5);
        if ((bbox_collision_mask & 8u) != 0u) d = min(d, hi.x - p.x);
        if ((bbox_collision_mask & 16u) != 0u) d = min(d, p.y - 0.5);
        if ((bbox_collision_mask & 32u) != 0u) d = min(d, hi.y - p.y);
        for (int c = 0; c < colliderCount; ++c) {
            if ((collider[c].flags & COLLIDER_FLAG_VOLUME_COLLIDER) == 0u) continue;
            int closest;
            vec3 speed;
            float weight;
            d = min(d, get_collider_mask_closest(p, c, closest, speed, weight));
        }
        mark = d <= 8.0;
    }
    if (!mark) return;
    imageStore(workgroup_mask_8, g, uvec4(1u));
    imageAtomicOr(workgroup_mask_16, g / 2, 1u << uint(4 * (g.z & 1) + 2 * (g.y & 1) + (g.x & 1)));
}
