#version 460 core
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

// For each block of voxels, one channel per occlusion ring (radii 2, 4 and 8): 1 where
// a voxel of the block has a ring that may read an occupied block. ring*_low and
// ring*_high are the blocks, relative to this one, that the ring's filtered reads can
// touch from any voxel of it; the range is clamped to the grid, as the reads are.

layout(binding = 0) uniform sampler3D occupancy_sampler;
layout(binding = 0, rgba8) writeonly uniform image3D reach_image;

uniform ivec3 ring0_low, ring0_high;
uniform ivec3 ring1_low, ring1_high;
uniform ivec3 ring2_low, ring2_high;

bool inside(ivec3 p, ivec3 b, ivec3 low, ivec3 high, ivec3 last) {
    return all(greaterThanEqual(p, clamp(b + low, ivec3(0), last))) &&
           all(lessThanEqual(p, clamp(b + high, ivec3(0), last)));
}

void main() {
    ivec3 b = ivec3(gl_GlobalInvocationID);
    ivec3 size = imageSize(reach_image);
    if (any(greaterThanEqual(b, size))) return;
    ivec3 last = size - 1;
    ivec3 from = clamp(b + min(ring0_low, min(ring1_low, ring2_low)), ivec3(0), last);
    ivec3 to = clamp(b + max(ring0_high, max(ring1_high, ring2_high)), ivec3(0), last);
    bvec3 reach = bvec3(false);
    for (int z = from.z; z <= to.z; ++z)
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x) {
                ivec3 p = ivec3(x, y, z);
                bool occupied = texelFetch(occupancy_sampler, p, 0).x > 0.0;
                reach = bvec3(reach.x || (occupied && inside(p, b, ring0_low, ring0_high, last)),
                              reach.y || (occupied && inside(p, b, ring1_low, ring1_high, last)),
                              reach.z || (occupied && inside(p, b, ring2_low, ring2_high, last)));
            }
    imageStore(reach_image, b, vec4(vec3(reach), 0.0));
}
