#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

#include "shaders/Common/GPU_particles.glinc"

// Gathers the kept groups of a block, one word per invocation, into the scratch slots
// behind the pool.
layout(std430, binding = 0) buffer Particles { uint particle_words[]; };
layout(std430, binding = 1) readonly buffer Cells { uint cells[]; };
layout(std430, binding = 2) readonly buffer Counter { uint particle_counter[3]; };

uniform uint pool_size;
uniform uint group_size;

void main() {
    uint x = gl_GlobalInvocationID.x;
    uint o = x % GPU_PARTICLE_SIZE_IN_FLOATS;
    uint idx = x / GPU_PARTICLE_SIZE_IN_FLOATS;
    uint group = idx / group_size;
    // Groups beyond the kept ones are never copied back; leave their scratch alone.
    if (group >= particle_counter[0] || group >= uint(cells.length())) return;
    uint from = (cells[group] + idx % group_size) * GPU_PARTICLE_SIZE_IN_FLOATS + o;
    uint to = (pool_size + idx) * GPU_PARTICLE_SIZE_IN_FLOATS + o;
    uint words = uint(particle_words.length());
    if (from >= words || to >= words) return;
    particle_words[to] = particle_words[from];
}
