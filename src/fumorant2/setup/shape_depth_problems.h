#pragma once
// Shape trees nested deeper than the GPU's deepest shape stack: the passes that evaluate
// them are skipped, which is a problem of the node the tree hangs on.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/shape_stack_variant.h"

namespace fumorant2 {

// Whether a list `depth` deep is beyond every program variant.
inline bool too_deep_to_evaluate(int64_t depth) { return depth > fumorant_simulator::deepest_shape_stack; }

// "\"label\" has {shapes} nested {depth} deep: at most 21 levels can be evaluated, so {consequence}".
nodes::Node_Problem too_deep_problem(graph::Node* node, std::string_view shapes, int64_t depth,
                                     std::string_view consequence);

// The particle emitters on the Simulation node's "Emitters" input whose mask shapes are
// too deep: spawning and lighting then skip every emitter.
std::vector<nodes::Node_Problem> particle_mask_depth_problems(nodes::Node_Simulation& sim);

}  // namespace fumorant2
