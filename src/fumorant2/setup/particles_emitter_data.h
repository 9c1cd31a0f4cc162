#pragma once
// A Particles Emitter node, with one of its linked shapes, as the GPU emitter record.

#include <cstdint>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/types_structs.h"
#include "graph/pin.h"

namespace fumorant2 {

// `shape` is the output pin linked to the emitter's shape input, or nullptr; the emitter's
// rate is shared evenly among its `shape_links` shapes (fewer than 1 counts as 1). The
// caller clears `out` once per emitter: the orientation quaternions are written only for
// a Shape: Primitive, and the colour filter range only for filter types that use it.
void fill_particles_emitter_data(const nodes::Node_Particles_Emitter& node,
                                 fumorant_simulator::Particles_Emitter_Data& out, const nodes::Node_Simulation& sim,
                                 const graph::Pin* shape, int64_t shape_links);

}  // namespace fumorant2
