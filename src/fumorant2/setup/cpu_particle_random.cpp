/*
 * Advances a signed 64-bit state with wrapping unsigned arithmetic and turns it into floats in [0,
 * 1). The start state mixes the simulation time, the seed and a salt, so equal inputs replay the
 * same sequence.
 */
#include "fumorant2/setup/cpu_particle_random.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/setup/float_convert.h"

namespace fumorant2 {

namespace {

int64_t wrap(uint64_t v) { return int64_t(v); }

}  // namespace

float next_cpu_particle_random(int64_t& state) {
    uint64_t s = uint64_t(state);
    // The remainder keeps the dividend's sign.
    int64_t u = wrap(s * 134775813u + 1u) % (int64_t(1) << 32);
    double magnitude = double(u < 0 ? -u : u) / 4294967296.0;
    // Rounding to float could reach 1.0, so the result is held to the largest float below 1.
    float r = std::min(float(magnitude), 0x1.fffffep-1f);
    int64_t step = int64_t(std::trunc(double(state) * double(r)));
    int64_t below = wrap(s * 9u) < 2 ? 1 : 0;
    state = wrap(s + uint64_t(step) - uint64_t(below) + 1u);
    return r;
}

int64_t cpu_particle_random_state(double simulation_time, double seed, int64_t salt) {
    uint64_t time_part = uint64_t(saturating_int64(simulation_time * 60.0));
    uint64_t seed_part = uint64_t(saturating_int64(seed)) * 91273u;
    return wrap(time_part + seed_part + uint64_t(salt) * 10u);
}

}  // namespace fumorant2
