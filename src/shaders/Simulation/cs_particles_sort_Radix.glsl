#version 460 core
layout(local_size_x = 512, local_size_y = 1, local_size_z = 1) in;

// Places every live slot in key order behind the 256 cursors; order within a key is free.

layout(std430, binding = 0) readonly buffer Keys { int particles_limited[]; };
layout(std430, binding = 1) buffer Indices { uint indices[]; };

#include "shaders/Simulation/Includes/particle_live_groups.glinc"

uniform uint u_particle_count;

void main() {
    uint i;
    if (!live_slot(gl_GlobalInvocationID.x, i) || i >= u_particle_count || i >= uint(particles_limited.length())) return;
    int key = particles_limited[i];
    if (key < 0 || key >= 256) return;
    uint position = atomicAdd(indices[key], 1u) + 256u;
    if (position < uint(indices.length())) indices[position] = i;
}
