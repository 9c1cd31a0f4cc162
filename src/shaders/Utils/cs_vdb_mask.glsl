#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// One group per 8^3 block of the scalar grid: the block's texel of the mask gets bit 1,
// 2, 4 or 8 when any voxel's density, temperature, fuel or flames exceeds its
// threshold in magnitude. Negative values count, so that a block of them is still
// visited by the export.
layout(binding = 0) uniform sampler3D source;
layout(binding = 0, r8ui) writeonly uniform uimage3D out_mask;
uniform ivec3 size;
uniform vec4 threshold;

shared uint block_mask;

void main() {
    if (gl_LocalInvocationIndex == 0u) block_mask = 0u;
    barrier();

    ivec3 voxel = ivec3(gl_GlobalInvocationID);
    if (all(lessThan(voxel, size))) {
        bvec4 above = greaterThan(abs(texelFetch(source, voxel, 0)), threshold);
        uint bits = (above.x ? 1u : 0u) | (above.y ? 2u : 0u) | (above.z ? 4u : 0u) | (above.w ? 8u : 0u);
        if (bits != 0u) atomicOr(block_mask, bits);
    }
    barrier();

    if (gl_LocalInvocationIndex == 0u) imageStore(out_mask, ivec3(gl_WorkGroupID), uvec4(block_mask));
}
