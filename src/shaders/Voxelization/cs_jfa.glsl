#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// A jump-flooding step of any width, one voxel an invocation. Its codes name the seed by
// position, 1 + (x | y << 10 | z << 20), 0 for none; the nearest of the 27 candidates at
// +-step_size (z, then y, then x) wins when strictly closer than 17 voxels.
#include "shaders/Voxelization/Includes/jfa_search.glinc"
layout(binding = 0) writeonly uniform uimage3D jfa_out;

ivec3 seed_position(uint code) {
    uint index = code - 1u;
    return ivec3(index & 1023u, (index >> 10) & 1023u, index >> 20);
}

void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (!jfa_inside(p)) return;
    uint best = 0u;
    int best_cost = 289;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                ivec3 q = p + step_size * ivec3(x, y, z);
                if (!jfa_inside(q)) continue;
                uint code = texelFetch(jfa_in, q, 0).r;
                if (code == 0u) continue;
                ivec3 d = seed_position(code) - p;
                int cost = d.x * d.x + d.y * d.y + d.z * d.z;
                if (cost < best_cost) {
                    best_cost = cost;
                    best = code;
                }
            }
    imageStore(jfa_out, p, uvec4(best));
}
