#pragma once
// The small CPU particle systems of the particle-shape nodes: per simulation step each
// node emits (continuously or in bursts), then moves its particles by gravity, the
// fluid's velocity, chaos and drag, and lets them collide with shapes (through the GPU's
// feedback of the previous step) and with the grid's walls.

#include <array>
#include <cstdint>

#include "fumorant2/nodes/node_shape_particles.h"

namespace fumorant2 {

struct Cpu_Particle_Step {
    float dt = 0;                  // seconds per simulation step
    double simulation_time = 0;    // seconds
    int64_t steps = 0;             // 1 on the first step after a reset
    std::array<float, 3> grid_min = {};  // world units
    std::array<float, 3> grid_max = {};
};

// One simulation step of one node: emission, then every particle's update and removal.
// Returns whether the node took part (an active shape, or one still being reset).
bool step_cpu_particles(nodes::Node_Shape_Particles& node, const Cpu_Particle_Step& step);

// A hard reset: no particles, and the run state as after loading.
void reset_cpu_particles(nodes::Node_Shape_Particles& node);

// Whether a particle still lives.
inline bool cpu_particle_alive(const nodes::Particle_CPU& p) { return p.init_lifetime > p.current_life; }

}  // namespace fumorant2
