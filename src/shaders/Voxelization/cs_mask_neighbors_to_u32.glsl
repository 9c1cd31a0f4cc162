#version 460 core
layout(local_size_x = 4, local_size_y = 32, local_size_z = 1) in;

// Per tile, bit 9k + 3j + i: whether the tile at offset (i - 1, j - 1, k - 1) is flagged.
// 8^3 flags are unorm (unit 0), 16^3 octant bits unsigned (unit 1).
layout(binding = 0) uniform sampler3D flags8;
layout(binding = 1) uniform usampler3D flags16;
uniform bool from_octant_bits;
uniform uvec3 size;
layout(binding = 0) writeonly uniform uimage3D neighbors;

bool flagged(ivec3 q) {
    if (from_octant_bits) return texelFetch(flags16, q, 0).r != 0u;
    return texelFetch(flags8, q, 0).r > 0.0;
}

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(g, ivec3(size)))) return;
    uint bits = 0u;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                ivec3 q = g + ivec3(i - 1, j - 1, k - 1);
                if (all(greaterThanEqual(q, ivec3(0))) && all(lessThan(q, ivec3(size))) && flagged(q))
                    bits |= 1u << (9 * k + 3 * j + i);
            }
    imageStore(neighbors, g, uvec4(bits));
}
