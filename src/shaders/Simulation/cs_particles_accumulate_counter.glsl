#version 460 core
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(std430, binding = 0) buffer Counter { uint particle_counter[3]; };

// Adds the block's kept groups to the cycle's running total.
void main() { particle_counter[1] += particle_counter[0]; }
