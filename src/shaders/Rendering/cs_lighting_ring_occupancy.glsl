#version 460 core
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

// One texel per block of voxels: 0 where every voxel's x and z are finite and at most 0,
// 1 elsewhere. A filtered read over such voxels only has x + z <= 0, so an occlusion
// ring's reads that stay inside them add exactly nothing; an infinity or a NaN in a
// filter's footprint can turn into anything. The test is on the bits, which no float
// rewrite of the compiler can bend.

#include "shaders/Rendering/ring_blocks.glinc"

layout(binding = 0) uniform sampler3D voxel_sampler;
layout(binding = 0, r8) writeonly uniform image3D occupancy_image;

const uint NEGATIVE_INFINITY = 0xFF800000u;
const uint SIGN = 0x80000000u;

bool adds_nothing(float c) {
    uint bits = floatBitsToUint(c);
    return bits == 0u || (bits >= SIGN && bits < NEGATIVE_INFINITY);
}

void main() {
    ivec3 b = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(b, imageSize(occupancy_image)))) return;
    ivec3 last = textureSize(voxel_sampler, 0) - 1;
    bool empty = true;
    for (int k = 0; k < RING_BLOCK * RING_BLOCK * RING_BLOCK; ++k) {
        ivec3 o = ivec3(k % RING_BLOCK, (k / RING_BLOCK) % RING_BLOCK, k / (RING_BLOCK * RING_BLOCK));
        vec4 s = texelFetch(voxel_sampler, min(b * RING_BLOCK + o, last), 0);
        empty = empty && adds_nothing(s.x) && adds_nothing(s.z);
    }
    imageStore(occupancy_image, b, vec4(empty ? 0.0 : 1.0));
}
