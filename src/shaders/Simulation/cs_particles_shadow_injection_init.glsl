#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Clears the occlusion words (the third block of the accumulation buffer).

layout(std430, binding = 1) buffer Accumulation { uint accumulation[]; };

uniform uint voxel_count;

void main() {
    uint n = gl_GlobalInvocationID.x;
    if (n < voxel_count && 2u * voxel_count + n < uint(accumulation.length())) accumulation[2u * voxel_count + n] = 0u;
}
