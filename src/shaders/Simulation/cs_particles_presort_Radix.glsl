#version 460 core
layout(local_size_x = 512, local_size_y = 1, local_size_z = 1) in;

// Counts the live slots of each of the 256 camera-distance keys.

layout(std430, binding = 0) readonly buffer Keys { int particles_limited[]; };
layout(std430, binding = 1) buffer Histogram { uint histogram[256]; };

#include "shaders/Simulation/Includes/particle_live_groups.glinc"

uniform uint u_particle_count;

shared uint counts[256];

void main() {
    uint t = gl_LocalInvocationIndex;
    if (t < 256u) counts[t] = 0u;
    barrier();
    uint i;
    bool visited = live_slot(gl_GlobalInvocationID.x, i);
    if (visited && i < u_particle_count && i < uint(particles_limited.length())) {
        int key = particles_limited[i];
        if (key >= 0 && key < 256) atomicAdd(counts[key], 1u);
    }
    barrier();
    if (t < 256u && counts[t] > 0u) atomicAdd(histogram[t], counts[t]);
}
