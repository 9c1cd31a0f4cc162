#pragma once
// What every pass that evaluates the shape lists binds: the lists and the particle-shape
// particles as storage buffers, and the animated models' distance and mask volumes.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Units first_unit to first_unit + 3 the distance volumes, the next four the masks.
void bind_animation_textures(Context& ctx, uint32_t first_unit);

// The emitter lists at storage binding 0, the collider lists at 1, the particles at 2.
void upload_shape_lists(const Simulation_Context& sim);

}  // namespace fumorant_simulator
