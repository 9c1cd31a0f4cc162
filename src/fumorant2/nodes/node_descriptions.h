#pragma once
// Builds every node type's description in the start-up order: the generic descriptions
// first, then the simulation node types with the generic ones that fall among them. Pin
// descriptions copy the node type lists, so those lists must hold their values first.

namespace nodes {

void init_node_descriptions();

}  // namespace nodes
