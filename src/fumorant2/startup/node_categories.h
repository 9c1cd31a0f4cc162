#pragma once
// The add-node categories the user interface offers node types by. Views of constant
// arrays, set by the start-up initialiser; empty before it runs.

#include <span>
#include <string_view>

#include "fumorant2/nodes/modulator_lists.h"
#include "graph/common.h"

namespace fumorant2 {

struct Node_Category {
    std::string_view label;
    std::string_view icon;  // name in the UI icon set
    std::span<const graph::Type_Id> node_types;  // in display order
};

extern std::span<const Node_Category> node_categories;

void init_node_categories();

}  // namespace fumorant2
