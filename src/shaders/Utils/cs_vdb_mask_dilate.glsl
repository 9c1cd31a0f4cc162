#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Grows the velocity block mask by one block in all 26 directions. Every block of the
// result is written, 0 included, so marks of earlier frames do not remain.
layout(binding = 0) uniform usampler3D in_mask;
layout(binding = 0, r8ui) writeonly uniform uimage3D out_mask;
uniform ivec3 size;

void main() {
    ivec3 block = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(block, size))) return;

    uint marked = 0u;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                ivec3 n = block + ivec3(x, y, z);
                if (all(greaterThanEqual(n, ivec3(0))) && all(lessThan(n, size)) && texelFetch(in_mask, n, 0).r != 0u)
                    marked = 1u;
            }
    imageStore(out_mask, block, uvec4(marked));
}
