#pragma once
// The manipulated node's own gizmos, rebuilt every UI frame into `specific_manips`: a
// light's symbol, a force's radii and axis, the preview volume of a force field, the
// emission shapes of a particle emitter, and the simulation domain's box whenever the
// project shows it. A force-field preview also sizes the simulator's arrow buffer.
//
// Records keep their index from frame to frame, and with it their hover and drag state;
// a record that turns into another kind starts afresh.

#include <cstddef>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/simulator/simulation_context.h"
#include "graph/node.h"

namespace fumorant2 {

// `simulation` may be null: no domain, and previews without a grid.
void generate_manip_specific(overlay::Context& overlay, fumorant_simulator::Simulation_Context* simulation,
                             graph::Context* graph, bool show_bbox);

// The Shape records of one emission shape at `base`, `base` + 1, ..., one per instance;
// the array holds them already.
void setup_shape_manip(overlay::Context& overlay, const nodes::Node_Shape_Primitive& shape,
                       const Node_Instances& instances, size_t base);

}  // namespace fumorant2
