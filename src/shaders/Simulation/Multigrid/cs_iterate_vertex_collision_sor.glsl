#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Eight-colour Gauss-Seidel on the vertex stencil, in place: each dispatch updates one
// parity class, the corners 2 * id + pass_offset, from the classes the earlier
// dispatches updated.

#include "shaders/Simulation/Multigrid/multigrid.glinc"
#include "shaders/Simulation/Multigrid/vertex_stencil.glinc"

layout(binding = 0, r16f) uniform writeonly image3D x_image;
uniform ivec3 size;
uniform float omega;
uniform ivec3 pass_offset;

void main() {
    stage_tile(size, tile_has_collisions(gl_WorkGroupID));
    ivec3 i = 2 * ivec3(gl_GlobalInvocationID) + pass_offset;
    if (any(greaterThanEqual(i, size))) return;
    Corner_Sum s = vertex_sum(i, size, true);
    float x = mix(staged_x(i), (16.0 * texelFetch(b_sampler, i, 0).x + s.sum) / (3.0 * s.weight), omega);
    if (s.weight == 0.0 || on_lower_face(i)) x = 0.0;
    imageStore(x_image, i, vec4(x));
}
