#pragma once
// The grid the particle pass tests share: 32³ voxels of 0.1, centred on x and y with the
// floor at 0, with particles switched on.

#include "fumorant2/simulator/simulation_context.h"

namespace fumorant_simulator {

inline void use_particle_grid(Simulation_Context& s) {
    s.particles_data.has_particles = true;
    s.num_voxels = {32, 32, 32};
    s.voxel_size = 0.1f;
    s.zero_position_in_units = {1.6f, 1.6f, 0};
}

}  // namespace fumorant_simulator
