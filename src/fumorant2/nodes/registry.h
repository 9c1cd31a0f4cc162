#pragma once
// The application's node types in the one registry: the descriptions the start-up
// initialiser builds, and the registration that the program's main procedure runs once.

#include "graph/node.h"
#include "graph/registry.h"

namespace fumorant2 {

// The generic node descriptions, built by the start-up initialiser.
extern graph::Node_Info color_node_info;
extern graph::Node_Info combine_node_info;
extern graph::Node_Info constant_node_info;
extern graph::Node_Info time_shift_node_info;
extern graph::Node_Info color_selector_node_info;
extern graph::Node_Info math_node_info;
extern graph::Node_Info adsr_node_info;
extern graph::Node_Info color_gradient_node_info;
extern graph::Node_Info cycle_node_info;
extern graph::Node_Info midi_node_info;
extern graph::Node_Info oscillator_node_info;

}  // namespace fumorant2

namespace nodes {

// Installs the lists of types that modulator, colour and gradient pins accept, registers
// every node type in the program's fixed order and checks the parameter names. A type the
// registry refuses stops the program: the descriptions are the program's own.
void register_all_node_types(graph::Registry& registry);

// The lists of types that pins accept and the node descriptions, in the order start-up
// builds them; for the tools, benchmarks and tests that register node types without the
// whole start-up. Once per process.
void init_node_type_globals();

}  // namespace nodes
