#pragma once
// The capture settings of a Render node as the renderer reads them: the capture record
// and the ray-march ranges that depend on it.

#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// A derivative-normal value of 0 gives a large but finite reciprocal.
void apply_render_node_settings(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Render& node);

}  // namespace fumorant2
