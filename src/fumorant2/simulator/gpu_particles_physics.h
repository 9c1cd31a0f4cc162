#pragma once
// The physics stage of the particle step: every particle advanced by one step, and the
// sort key by camera distance the renderer uses.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// The camera-distance range the sort keys quantise.
struct Camera_Distance_Range {
    std::array<float, 3> camera_position_fixed = {};
    float min_dist = 0;
    float inv_range_dist = 0;
};
Camera_Distance_Range camera_distance_range(const Simulation_Context& s);

void do_GPU_particles_physics(Context& ctx);

}  // namespace fumorant_simulator
