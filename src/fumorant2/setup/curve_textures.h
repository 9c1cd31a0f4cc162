#pragma once
// The curves of the nodes feeding the Scene, as rows of the simulator's curve texture.

#include <span>
#include <vector>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// Rows the curve texture grows by.
inline constexpr uint32_t curve_rows_step = 64;

// Gives every curve of the nodes, in node and curve order, its row: 0, 1, 2, ..., and
// makes the curve texture tall enough for them all. When it cannot grow that far, the
// curves past its last row read that row; their nodes are returned as problems.
std::vector<nodes::Node_Problem> number_curve_rows(fumorant_simulator::Context& sim,
                                                   std::span<graph::Node* const> nodes);

// Resamples the curves whose keys changed, uploads every curve that has a row of the
// texture and folds the uploaded bytes into the setup hash. The rows must be numbered.
void upload_curve_rows(fumorant_simulator::Context& sim, std::span<graph::Node* const> nodes);

}  // namespace fumorant2
