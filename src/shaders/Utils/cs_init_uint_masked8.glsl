#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

layout(binding = 0) writeonly uniform uimage3D out_image;
uniform uvec4 init_value;

// Sparse fill of 16^3 blocks: one work group per mask texel, whose eight bits say which
// 8^3 octants of the block to fill. Empty blocks cost one fetch.
layout(binding = 0) uniform usampler3D mask_sampler;

const ivec3 octant_offsets[8] = ivec3[8](
    ivec3(0, 0, 0), ivec3(8, 0, 0), ivec3(0, 8, 0), ivec3(8, 8, 0),
    ivec3(0, 0, 8), ivec3(8, 0, 8), ivec3(0, 8, 8), ivec3(8, 8, 8));

void main() {
    ivec3 block = ivec3(gl_WorkGroupID);
    uint mask = texelFetch(mask_sampler, block, 0).r;
    if (mask == 0u) return;
    ivec3 base = 16 * block + ivec3(gl_LocalInvocationID);
    for (int b = 0; b < 8; ++b) {
        if ((mask & (1u << b)) != 0u) imageStore(out_image, base + octant_offsets[b], init_value);
    }
}
