#pragma once
// The icon the graph editor draws for a node whose look depends on one of its settings,
// in place of its type's own icon.

#include <string_view>

#include "graph/node.h"

namespace nodes {

// The icon's name; empty when the node's type gives none or the setting has no icon.
std::string_view node_icon_name(graph::Node* node);

}  // namespace nodes
