#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Red-black Gauss-Seidel on the corner stencil by z parity. Phase 0 updates the even
// planes from the previous iterate into the spare texture and copies the odd ones;
// phase 1 then updates the odd planes in place from the new even planes. The corner
// stencil couples only planes of opposite parity, so the two phases never race.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0
// Which way the program iterates: 0 either, as u_tile_iterations says; 1 one phase per
// dispatch only; 2 the single-dispatch tile solve only. llvmpipe runs the body of a branch
// that no invocation takes, so a program with one way leaves out the other's cost.
#define WAYS COOL_COMPILE_TIME_CONSTANT1
#include "shaders/Simulation/Multigrid/multigrid.glinc"
#include "shaders/Simulation/Multigrid/tile_solve.glinc"

layout(binding = 0, r16f) uniform writeonly image3D x_image;
uniform ivec3 size;
uniform float omega;
uniform int u_phase;

// xi: the corner's own value, staged or fetched.
float relaxed(ivec3 i, float xi) {
    Corner_Sum s = corner_sum(i);
    float x = mix(xi, (4.0 * texelFetch(b_sampler, i, 0).x + s.sum) / s.weight, omega);
    if (s.weight == 0.0 || on_lower_face(i)) x = 0.0;
    return x;
}

// An invocation's corners k and k + 4 differ only in z, by one: corners 4 * phase to
// 4 * phase + 3 are the ones on the phase's planes. Looping over only those keeps the
// relaxation, whose cost llvmpipe pays whether or not a lane takes it, to the corners
// that need it.
int first_corner_of_phase(int phase) { return 4 * phase; }

// A corner reads only corners of the other parity, so each phase updates its planes in
// place.
void solve_tile() {
    for (int it = 1; it <= u_tile_iterations; ++it) {
        bool last = it == u_tile_iterations;
        if (last)
            for (int k = 0; k < 8; ++k) {
                ivec3 i = corner_of(k);
                if (all(lessThan(i, size))) imageStore(x_previous_image, i, vec4(staged_x(i)));
            }
        for (int phase = 0; phase < 2; ++phase) {
            for (int k = first_corner_of_phase(phase); k < first_corner_of_phase(phase) + 4; ++k) {
                ivec3 i = corner_of(k);
                if (all(lessThan(i, size))) set_staged_x(i, relaxed(i, staged_x(i)));
            }
            barrier();
        }
        if (!last) continue;
        for (int k = 0; k < 8; ++k) {
            ivec3 i = corner_of(k);
            if (all(lessThan(i, size))) imageStore(x_image, i, vec4(staged_x(i)));
        }
    }
}

// A phase reads the staged values of the other parity's planes only, halo plane
// u_phase, u_phase + 2, ... (the tile starts on an even plane, its halo one plane lower);
// its own corners' values come straight from the texture.
void main() {
#if WAYS != 1
    if (WAYS == 2 || u_tile_iterations > 0) {
        stage_tile(size, tile_has_collisions(gl_WorkGroupID));
        solve_tile();
        return;
    }
#endif
#if WAYS != 2
    stage_tile_planes(size, tile_has_collisions(gl_WorkGroupID), u_phase, 2);
    if (u_phase == 0)
        for (int k = first_corner_of_phase(1); k < first_corner_of_phase(1) + 4; ++k) {
            ivec3 i = corner_of(k);
            if (all(lessThan(i, size))) imageStore(x_image, i, vec4(staged_x(i)));
        }
    for (int k = first_corner_of_phase(u_phase); k < first_corner_of_phase(u_phase) + 4; ++k) {
        ivec3 i = corner_of(k);
        if (all(lessThan(i, size))) imageStore(x_image, i, vec4(relaxed(i, texelFetch(x_sampler, i, 0).x)));
    }
#endif
}
