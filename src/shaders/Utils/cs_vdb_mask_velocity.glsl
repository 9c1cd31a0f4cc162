#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// One invocation per 8^3 block of the velocity grid: 1 when any of the upscale^3
// scalar blocks under it holds density or flames, else 0. Scalar blocks beyond the
// scalar mask (an odd velocity block count) hold nothing.
layout(binding = 0) uniform usampler3D scalar_mask;
layout(binding = 0, r8ui) writeonly uniform uimage3D out_mask;
uniform ivec3 size;
uniform int upscale;

const uint DENSITY_OR_FLAMES = 1u | 8u;

void main() {
    ivec3 block = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(block, size))) return;

    ivec3 scalar_blocks = textureSize(scalar_mask, 0);
    uint marked = 0u;
    for (int z = 0; z < upscale; ++z)
        for (int y = 0; y < upscale; ++y)
            for (int x = 0; x < upscale; ++x) {
                ivec3 sub = block * upscale + ivec3(x, y, z);
                if (all(lessThan(sub, scalar_blocks)) && (texelFetch(scalar_mask, sub, 0).r & DENSITY_OR_FLAMES) != 0u)
                    marked = 1u;
            }
    imageStore(out_mask, block, uvec4(marked));
}
