#pragma once
// The imported models as distance-and-velocity fields on the simulation grid: each slot's
// triangles are rasterised once into seed voxels, spread by jump flooding (steps 8, 4, 2,
// 1) within active tiles, and turned into exact distances, surface velocities and masks.
// The tiles a slot touched are remembered, so the next frame clears only those.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_voxelize_models(Context& ctx);

}  // namespace fumorant_simulator
