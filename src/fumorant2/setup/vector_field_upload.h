#pragma once
// The imported vector field into the simulator's Vector_Field texture, swapped only when
// the file name or the content changes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// Whether a grid of `num` voxels holding `count` vectors can be uploaded: every side from
// 1 to `max_side`, and, with vectors, exactly one per voxel.
bool vector_field_fits(std::array<int64_t, 3> num, size_t count, int64_t max_side);

// Swaps in the root graph's one enabled vector-field force node when its file name or
// vectors changed since the last swap. A field that does not fit is refused with an error.
void setup_vector_field(fumorant_simulator::Context& sim, graph::Context& root);

}  // namespace fumorant2
