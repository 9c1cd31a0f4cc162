#pragma once
// A curve given as key positions and values, sampled at 256 evenly spaced positions.

#include <array>
#include <vector>

#include "fumorant2/nodes/node_shape_particles.h"
#include "graph/value_kind.h"

namespace fumorant2 {

// Samples j / 255 for j = 0 ... 255, keys taken in position order. Without keys the
// arrays get the keys (0, 0) and (1, 1), which they keep. Before the first key the first
// value holds, after the last key the last value. Keys beyond the shorter of the two
// arrays are not used.
void calculate_curve_values(std::vector<double>& positions, std::vector<double>& values,
                            graph::Curve_Interpolation interpolation, std::array<float, 256>& out);

// The five life curves of a particle shape (size, advection, tightness, drag, chaos) into
// their sample tables.
void sample_life_curves(nodes::Node_Shape_Particles& shape);

}  // namespace fumorant2
