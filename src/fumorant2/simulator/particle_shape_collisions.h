#pragma once
// The collision pass of the particle-shape particles: each particle tested against the
// colliders on the GPU, one feedback record per particle read back for the CPU's next
// step. The particle and feedback buffers grow with the particle count.

#include <optional>
#include <vector>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/gpu_particle_records.h"

namespace fumorant_simulator {

// One record per entry of `uniforms_particles`; nothing when the collider shapes nest
// deeper than 21 or a buffer could not grow.
std::optional<std::vector<Particle_GPU_feedback>> run_particle_shape_collisions(Context& ctx);

}  // namespace fumorant_simulator
