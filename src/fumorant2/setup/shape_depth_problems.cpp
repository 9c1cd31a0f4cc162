/*
 * Builds node problem reports for shape nesting deeper than the evaluator can handle, each naming
 * the node, the depth, the limit and what is lost as a result.
 */
#include "fumorant2/setup/shape_depth_problems.h"

#include <fmt/format.h>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/shape_depth.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/pin.h"

namespace fumorant2 {

// The message gives the node's label, what is nested, the found depth, the deepest_shape_stack
// limit and the consequence text.
nodes::Node_Problem too_deep_problem(graph::Node* node, std::string_view shapes, int64_t depth,
                                     std::string_view consequence) {
    return {node, fmt::format("\"{}\" has {} nested {} deep: at most {} levels can be evaluated, so {}", node->label,
                              shapes, depth, fumorant_simulator::deepest_shape_stack, consequence)};
}

// Walks the depths reachable from the Simulation node's "Emitters" input. It reports only pins
// whose parent is a Particles Emitter whose depth is too deep to evaluate, one problem per such
// pin.
std::vector<nodes::Node_Problem> particle_mask_depth_problems(nodes::Node_Simulation& sim) {
    std::vector<nodes::Node_Problem> problems;
    for (auto [pin, depth] : nodes::get_depths_from_pin(graph::find_input_pin_by_label(&sim, "Emitters")))
        if (too_deep_to_evaluate(depth) && typed_node<nodes::Node_Particles_Emitter>(pin->parent))
            problems.push_back(too_deep_problem(pin->parent, "mask shapes", depth, "no particles are spawned or lit"));
    return problems;
}

}  // namespace fumorant2
