#pragma once
// Where a particle emitter spawns: the shape whose output feeds its "Shape" input, as the
// emission type and sizes of the GPU emitter record.

#include "fumorant2/simulator/types_structs.h"
#include "graph/pin.h"

namespace fumorant2 {

// `shape` is the output pin linked to the emitter, or nullptr for a point emitter. An
// Import node with a loaded model emits from its polygons, masked by the position of the
// pin among its outputs.
void set_emission_shape(fumorant_simulator::Particles_Emitter_Data& out, const graph::Pin* shape);

}  // namespace fumorant2
