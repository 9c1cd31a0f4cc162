#pragma once
// The pass after advection that applies everything but transport: wind, emitters,
// force fields, combustion or colour mixing, shredding, buoyancy and the simulation
// mask, and the divergence emitters and combustion ask of the projection.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// In place on offset 0 of Velocity, Advection (or Advection_Upscaled) and
// Extra_Divergence; the upscaled pass changes only Advection_Upscaled.
void inject_pass(Context& ctx, Program_Type program, bool upscaled);

// The emitter table "emitter[i]." and "emitterCount" of the advection setup.
void set_uniforms_emitters(Context& ctx, Program_Type program);

// Logs an error once when emitter shape trees grow too deep to inject, and again after
// they have come back within bounds.
void report_shape_depth(Context& ctx, bool injectable);

}  // namespace fumorant_simulator
