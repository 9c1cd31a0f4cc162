#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Flags the 8^3 tile of every quarter-resolution cell near a half-resolution collision
// cell; the target was cleared before.
#include "shaders/Voxelization/Includes/corner_sum.glinc"
layout(binding = 0) uniform sampler3D half_cells;
layout(binding = 0) writeonly uniform image3D combined;

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (corner_sum(half_cells, g) != 0.0) imageStore(combined, g / 2, vec4(1.0));
}
