#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The residual of the corner stencil, into the spare texture.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0
#include "shaders/Simulation/Multigrid/multigrid.glinc"

layout(binding = 0) writeonly uniform image3D x_image;
uniform ivec3 size;

void main() {
    stage_tile(size, tile_has_collisions(gl_WorkGroupID));
    for (int k = 0; k < 8; ++k) {
        ivec3 i = corner_of(k);
        if (any(greaterThanEqual(i, size))) continue;
        Corner_Sum s = corner_sum(i);
        float r = texelFetch(b_sampler, i, 0).x + (s.sum - s.weight * staged_x(i)) / 4.0;
        if (s.weight == 0.0 || on_lower_face(i)) r = 0.0;
        imageStore(x_image, i, vec4(r));
    }
}
