#version 460 core
layout(local_size_x = 8, local_size_y = 16, local_size_z = 1) in;

// The widest step, one voxel an invocation, reading only tiles that hold seeds.
#include "shaders/Voxelization/Includes/jfa_search.glinc"
layout(binding = 1) uniform usampler3D neighbors8;
layout(binding = 0) writeonly uniform uimage3D jfa_out;

void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (!jfa_inside(p)) return;
    uint bits = texelFetch(neighbors8, p / 8, 0).r;
    imageStore(jfa_out, p, uvec4(bits == 0u ? 0u : jfa_search(p, true, bits)));
}
