#pragma once
// The curves of the nodes feeding the Scene, as rows of the simulator's curve texture.

#include <span>

#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// Gives every curve of the nodes, in node and curve order, its row: 0, 1, 2, ...
void number_curve_rows(std::span<graph::Node* const> nodes);

// Resamples the curves whose keys changed, uploads every curve to its row and folds the
// uploaded bytes into the setup hash. The rows must be numbered.
void upload_curve_rows(fumorant_simulator::Context& sim, std::span<graph::Node* const> nodes);

}  // namespace fumorant2
