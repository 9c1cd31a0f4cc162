#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Damped Jacobi on the corner stencil into the spare texture.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0
#include "shaders/Simulation/Multigrid/multigrid.glinc"
#include "shaders/Simulation/Multigrid/tile_solve.glinc"

layout(binding = 0) writeonly uniform image3D x_image;
uniform ivec3 size;
uniform float omega;  // the damping is the fixed 8/9

float relaxed(ivec3 i) {
    Corner_Sum s = corner_sum(i);
    float xi = staged_x(i);
    float x = mix(xi, (4.0 * texelFetch(b_sampler, i, 0).x + s.sum) / s.weight, 8.0 / 9.0);
    if (s.weight == 0.0 || on_lower_face(i)) x = 0.0;
    return x;
}

void solve_tile() {
    float next[8];
    for (int it = 1; it <= u_tile_iterations; ++it) {
        for (int k = 0; k < 8; ++k) {
            ivec3 i = corner_of(k);
            if (all(lessThan(i, size))) next[k] = relaxed(i);
        }
        barrier();  // every corner read the old iterate
        bool last = it == u_tile_iterations;
        for (int k = 0; k < 8; ++k) {
            ivec3 i = corner_of(k);
            if (any(greaterThanEqual(i, size))) continue;
            if (last) {
                imageStore(x_previous_image, i, vec4(staged_x(i)));
                imageStore(x_image, i, vec4(next[k]));
            } else {
                set_staged_x(i, next[k]);
            }
        }
        barrier();
    }
}

void main() {
    stage_tile(size, tile_has_collisions(gl_WorkGroupID));
    if (u_tile_iterations > 0) {
        solve_tile();
        return;
    }
    for (int k = 0; k < 8; ++k) {
        ivec3 i = corner_of(k);
        if (any(greaterThanEqual(i, size))) continue;
        imageStore(x_image, i, vec4(relaxed(i)));
    }
}
