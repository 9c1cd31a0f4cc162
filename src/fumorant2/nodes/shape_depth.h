#pragma once
// How many entries of the GPU's distance stack the shape tree below a node needs, so that
// the simulation setup can build the deepest branches first and size the evaluation. A
// leaf needs one entry, a blend the larger of its first operand's need and its second's
// plus one, and a union of several operands, taken deepest first, the largest need or
// the second largest plus one. Inactive nodes and missing links count zero.
//
//   for (auto [pin, depth] : nodes::get_depths_from_pin(shapes_pin)) build_branch(pin);

#include <cstdint>
#include <utility>
#include <vector>

#include "graph/node.h"

namespace nodes {

// 0 for nullptr. A node that appears again on its own path (a loop read from a file) and
// a node type that has no place in a shape tree count 0; the latter is logged.
int64_t get_shape_node_stack_depth(graph::Node* node);

// The output pins linked to the input (relays seen through) whose owners have a depth
// above 0, with that depth, deepest first; links of equal depth keep their order.
std::vector<std::pair<graph::Output_Pin*, int64_t>> get_depths_from_pin(graph::Input_Pin* pin);

}  // namespace nodes
