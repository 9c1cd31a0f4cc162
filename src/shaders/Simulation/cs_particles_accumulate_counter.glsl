#version 460 core
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

#include "shaders/Common/GPU_particles.glinc"

layout(std430, binding = 0) buffer Counter { uint particle_counter[3]; };

#include "shaders/Simulation/Includes/particle_live_groups.glinc"

// The groups at and behind the end of the block just compacted that the spawns since the
// cycle began may have filled.
uniform uint tail_first;
uniform uint tail_end;
uniform uint group_size;
// The slots of the block just compacted.
uniform uint block_slots;

// Adds the block's kept groups to the cycle's running total, which the front of packed
// groups now spans, and records where the live groups can be.
void main() {
    uint front = particle_counter[1] + particle_counter[0];
    particle_counter[1] = front;
    // A tail group the front already reaches is the front's.
    uint first = max(tail_first, front);
    uint end = max(tail_end, first);
    uint groups = front + (end - first);
    uint size = max(group_size, 1u);
    live.group_dispatch[0] = (groups + 255u) / 256u;
    live.group_dispatch[1] = 1u;
    live.group_dispatch[2] = 1u;
    live.front_groups = front;
    live.slot_dispatch[0] = (groups * size + 255u) / 256u;
    live.slot_dispatch[1] = 1u;
    live.slot_dispatch[2] = 1u;
    live.tail_first = first;
    live.tail_end = end;
    live.group_size = size;
    uint kept_words = min(particle_counter[0] * size, block_slots) * GPU_PARTICLE_SIZE_IN_FLOATS;
    live.kept_words_dispatch[0] = (kept_words + 255u) / 256u;
    live.kept_words_dispatch[1] = 1u;
    live.kept_words_dispatch[2] = 1u;
}
