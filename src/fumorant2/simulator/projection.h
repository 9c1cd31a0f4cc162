#pragma once
// The pressure projection of a step: collision preparation, the hourglass filter, then
// per projection iteration the divergence, the multigrid solve and the gradient
// subtraction, with the iterations' pressures summed.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

void do_projection(Context& ctx);

// Returns at once when strength <= 0; else filters Velocity into offset 1 and rotates.
void do_hourglass_filter(Context& ctx, float strength);
void do_divergence(Context& ctx, bool is_pre_divergence, bool initialize_pressure);
void do_gradient(Context& ctx);

}  // namespace fumorant_simulator
