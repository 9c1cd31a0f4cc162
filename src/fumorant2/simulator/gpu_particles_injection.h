#pragma once
// The particles' deposits into the per-voxel accumulation buffer, which later passes
// read: velocity and smoke components for the fluid, light and occlusion for the volume.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Makes the accumulation buffer (three words per voxel) match the simulation grid,
// recreating it when the grid changed. False when it could not be made.
bool resize_accumulation_ssbo(Context& ctx);

// Clears the fluid words and lets every live injecting particle write the voxels it
// crossed this step. False, with nothing done, unless an emitter injects and the
// simulation has particles.
bool accumulate_particle_injection(Context& ctx);

// The accumulation, then its deposits added to the velocity and the advected quantities.
void do_inject_particles(Context& ctx);

// The display colours of the particles, one per voxel, as light for the volume.
void do_inject_particles_color(Context& ctx);

// The occlusion of the particles of lit, occluding emitters, one value per voxel.
void do_inject_shadow_particles(Context& ctx);

}  // namespace fumorant_simulator
