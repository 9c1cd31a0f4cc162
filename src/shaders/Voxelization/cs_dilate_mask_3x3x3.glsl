#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// An 8^3 tile is on when any tile of its 3^3 neighbourhood is.
#include "shaders/Voxelization/Includes/corner_sum.glinc"
layout(binding = 0) uniform sampler3D tiles;
layout(binding = 0) writeonly uniform image3D dilated;

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    imageStore(dilated, g, vec4(corner_sum(tiles, g) != 0.0 ? 1.0 : 0.0));
}
