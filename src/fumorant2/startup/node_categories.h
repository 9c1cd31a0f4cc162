#pragma once
// The add-node categories the user interface offers node types by. Views of constant
// arrays, set by the start-up initialiser; empty before it runs.

#include <span>
#include <string_view>

#include "fumorant2/nodes/modulator_lists.h"
#include "graph/common.h"
#include "tessel/graph/graph/graph_editor.h"

namespace fumorant2 {

using Node_Category = tessel_graph_graph::Node_Category;

extern std::span<const Node_Category> node_categories;

void init_node_categories();

}  // namespace fumorant2
