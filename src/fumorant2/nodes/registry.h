#pragma once
// The application's node types in the one registry: the registration that the program's
// main procedure runs once, after the start-up initialiser built the descriptions.

#include "graph/registry.h"

namespace nodes {

// Registers every node type in the program's fixed order and checks the parameter names.
// A type the registry refuses stops the program: the descriptions are the program's own.
void register_all_node_types(graph::Registry& registry);

}  // namespace nodes
