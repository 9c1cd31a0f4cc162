#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Damped Jacobi on the 27-point vertex stencil, into the spare texture. Every cell's
// openness is read, whatever the tile, unless the tile provably has none closed.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0
#include "shaders/Simulation/Multigrid/multigrid.glinc"
// The invocation's eight corners read their neighbours from the 4 x 4 x 4 corners around
// them: copied out of the staged tile once, not seven times per diagonal.
float near[64];
float held_x(ivec3 n) {
    ivec3 q = n - 2 * ivec3(gl_GlobalInvocationID) + 1;
    return near[(q.z * 4 + q.y) * 4 + q.x];
}
#define NEAR_X held_x
#include "shaders/Simulation/Multigrid/vertex_stencil.glinc"

layout(binding = 0) writeonly uniform image3D x_image;
uniform uvec3 size;
uniform float omega;  // the damping is the fixed 0.5
uniform bool u_skip_open_tiles;

// On level 0 the collision pass closes cells only in the tiles it marks. The staged cells
// reach one cell into the lower neighbour tiles: when none of these holds a marked tile,
// every staged cell inside the level is open.
bool staged_cells_may_close(ivec3 w) {
    if (!u_skip_open_tiles || !u_is_top_level) return true;
    ivec3 tiles = textureSize(workgroup_mask_16_sampler, 0);
    for (int k = 0; k < 8; ++k) {
        ivec3 t = w - ivec3(k & 1, (k >> 1) & 1, k >> 2);
        if (any(lessThan(t, ivec3(0)))) continue;  // outside the level, which counts as closed anyway
        if (any(greaterThanEqual(t, tiles)) || texelFetch(workgroup_mask_16_sampler, t, 0).x != 0u) return true;
    }
    return false;
}

void main() {
    ivec3 n = ivec3(size);
    stage_tile(n, staged_cells_may_close(ivec3(gl_WorkGroupID)));
    for (int k = 0; k < 64; ++k)
        near[k] = staged_x(2 * ivec3(gl_GlobalInvocationID) - 1 + ivec3(k & 3, (k >> 2) & 3, k >> 4));
    for (int k = 0; k < 8; ++k) {
        ivec3 i = corner_of(k);
        if (any(greaterThanEqual(i, n))) continue;
        Corner_Sum s = vertex_sum(i, n, false);
        float x = mix(staged_x(i), (16.0 * texelFetch(b_sampler, i, 0).x + s.sum) / (3.0 * s.weight), 0.5);
        if (s.weight == 0.0 || on_lower_face(i)) x = 0.0;
        imageStore(x_image, i, vec4(x));
    }
}
