#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Clears the two words per voxel that the fluid and colour injections write.

layout(std430, binding = 1) buffer Accumulation { uint accumulation[]; };

uniform uint voxel_count;

void main() {
    uint n = gl_GlobalInvocationID.x;
    if (n >= voxel_count) return;
    if (2u * n + 1u < uint(accumulation.length())) {
        accumulation[2u * n] = 0u;
        accumulation[2u * n + 1u] = 0u;
    }
}
