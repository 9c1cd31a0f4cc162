#pragma once
// Shape trees to flat postfix lists of distance operations, which the GPU evaluates per
// voxel with a small stack: leaves push, modifiers rewrite the top, blends pop two and
// push one. The inputs of a container pin become a left fold of unions, deepest first,
// which keeps the stack as shallow as the tree allows.
//
//   std::vector<Distance_Op> ops;
//   if (distance_op_scan_node_tree(emitter, ops, nullptr, Op_Transform{}, clock)) ...

#include <cstdint>
#include <span>
#include <vector>

#include "fumorant2/setup/op_transform.h"
#include "fumorant2/setup/shape_burst.h"
#include "graph/node.h"

namespace fumorant2 {

// Appends the records of the tree under `node`, seen from `parent` (nullptr at the root)
// in the parent's frame. True when the appended records leave exactly one stack entry.
// A subtree that fails leaves no records behind, so no stray entry reaches the GPU.
bool distance_op_scan_node_tree(graph::Node* node, std::vector<fumorant_simulator::Distance_Op>& list,
                                graph::Node* parent, const Op_Transform& frame, const Shape_Clock& clock);

// The most stack entries the list needs at once; records past the blend codes count
// as nothing, as the GPU skips them.
int64_t distance_ops_stack_depth(std::span<const fumorant_simulator::Distance_Op> ops);

// Raw bits of the packed noise seed and octave count shared by noise shapes and forces:
// the octaves in bits 24 and up, the hashed seed in bits 0 to 15.
uint32_t pack_noise_seed(double seed, double octaves);

}  // namespace fumorant2
