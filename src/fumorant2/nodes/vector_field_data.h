#pragma once
// The derived state of Force: Vector Field's vectors, and its agreement with the grid the
// simulation setup lays them out on.

#include "fumorant2/nodes/node_force_vector_field.h"

namespace nodes {

// Puts the node in the no-file state: no vectors, a 1×1×1 grid, zero bounds, zero hash.
void clear_vector_field(Node_Force_Vector_Field* field);

// Recomputes `vectors_hash` (FNV-1a 64 over the vectors' bytes, 0 for none) and
// `max_magnitude` from the vectors.
void summarise_vector_field(Node_Force_Vector_Field* field);

// Clears the field (and logs) when `num` does not describe exactly as many vectors, since
// the setup would read the grid past the data; then summarises it. Only where the grid is
// known with the vectors: a project stores the grid as parameters, read after the vectors.
void settle_vector_field(Node_Force_Vector_Field* field);

}  // namespace nodes
