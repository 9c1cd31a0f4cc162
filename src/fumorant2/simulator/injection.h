#pragma once
// The pass after advection that applies everything but transport: wind, emitters,
// force fields, combustion or colour mixing, shredding, buoyancy and the simulation
// mask, and the divergence emitters and combustion ask of the projection.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/injection_kinds.h"

namespace fumorant_simulator {

// In place on offset 0 of Velocity, Advection (or Advection_Upscaled) and
// Extra_Divergence; the upscaled pass changes only Advection_Upscaled.
// `program` is the full program of the mode and stack size; with ctx.skip_idle_work a
// variant without what this step leaves idle runs instead.
void inject_pass(Context& ctx, Program_Type program, bool upscaled);

// What of the injection program a step's settings use: force_kind, inject_feature and
// shape_kind bits.
struct Injection_Work {
    int64_t force_kinds = 0;
    int64_t features = 0;
    int64_t shape_kinds = 0;
};

// From the step's advection uniforms, force and shape records, as the pass uploads them.
Injection_Work injection_work(const Simulation_Context& sim);

// The leanest row built from `full`'s source and stack size that still holds all of
// `work`; `full` itself when no leaner row does.
Program_Type injection_variant(Program_Type full, const Injection_Work& work);

// The emitter table "emitter[i]." and "emitterCount" of the advection setup.
void set_uniforms_emitters(Context& ctx, Program_Type program);

// Logs an error once when emitter shape trees grow too deep to inject, and again after
// they have come back within bounds.
void report_shape_depth(Context& ctx, bool injectable);

}  // namespace fumorant_simulator
