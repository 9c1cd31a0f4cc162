#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

#include "shaders/Common/GPU_particles.glinc"

// Moves a block's gathered groups behind those the earlier blocks of the cycle packed,
// and kills every slot of the block beyond the packed region, with its sort key, so that
// a dead slot's key is -1 whether or not a later pass visits it.
layout(std430, binding = 0) buffer Particles { uint particle_words[]; };
layout(std430, binding = 1) readonly buffer Counter { uint particle_counter[3]; };
layout(std430, binding = 2) writeonly buffer Limited { int particles_limited[]; };

uniform uint pool_size;
uniform uint start;
uniform uint group_size;

const uint CURRENT_LIFETIME_WORD = 6u;
const uint LIFETIME_WORD = 7u;

void kill_word(uint slot, uint o) {
    uint at = slot * GPU_PARTICLE_SIZE_IN_FLOATS + o;
    if (at < uint(particle_words.length())) particle_words[at] = floatBitsToUint(-1.0);
    if (o == LIFETIME_WORD && slot < uint(particles_limited.length())) particles_limited[slot] = -1;
}

void main() {
    uint x = gl_GlobalInvocationID.x;
    uint o = x % GPU_PARTICLE_SIZE_IN_FLOATS;
    uint idx = x / GPU_PARTICLE_SIZE_IN_FLOATS;
    uint min_write = particle_counter[0] * group_size;
    uint max_write = particle_counter[1] * group_size;
    uint dest = max_write - min_write;
    bool life_word = o == LIFETIME_WORD || o == CURRENT_LIFETIME_WORD;
    if (life_word && start + idx >= max_write) kill_word(start + idx, o);
    if (idx >= min_write) {
        if (life_word) kill_word(dest + idx, o);
        return;
    }
    uint from = (pool_size + idx) * GPU_PARTICLE_SIZE_IN_FLOATS + o;
    uint to = (dest + idx) * GPU_PARTICLE_SIZE_IN_FLOATS + o;
    uint words = uint(particle_words.length());
    if (from >= words || to >= words) return;
    particle_words[to] = particle_words[from];
}
