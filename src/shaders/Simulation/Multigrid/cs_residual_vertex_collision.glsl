#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The residual of the vertex stencil, 2 x 2 x 2 corners per invocation like the other
// solver kernels.

#include "shaders/Simulation/Multigrid/multigrid.glinc"
#include "shaders/Simulation/Multigrid/vertex_stencil.glinc"

layout(binding = 0) writeonly uniform image3D x_image;
uniform uvec3 size;

void main() {
    ivec3 n = ivec3(size);
    stage_tile(n, true);
    for (int k = 0; k < 8; ++k) {
        ivec3 i = corner_of(k);
        if (any(greaterThanEqual(i, n))) continue;
        Corner_Sum s = vertex_sum(i, n, false);
        float r = texelFetch(b_sampler, i, 0).x + (s.sum - 3.0 * s.weight * staged_x(i)) / 16.0;
        if (s.weight == 0.0 || on_lower_face(i)) r = 0.0;
        imageStore(x_image, i, vec4(r));
    }
}
