#pragma once
// The random sequence of the particle-shape particles. The state arithmetic wraps in
// unsigned 64 bits, so overflow is defined and the sequence is the same everywhere.

#include <cstdint>

namespace fumorant2 {

// The next number in [0, 1), advancing `state`.
float next_cpu_particle_random(int64_t& state);

// The state a node's randoms start from at a simulation time (seconds); `salt` tells
// apart the sequences of one step (the particle's index for its chaos).
int64_t cpu_particle_random_state(double simulation_time, double seed, int64_t salt);

}  // namespace fumorant2
