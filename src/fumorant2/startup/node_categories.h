#pragma once
// The add-node categories the user interface offers node types by, and the lists of node
// types that modulator and colour pins accept. Views of constant arrays, set by the
// start-up initialiser; empty before it runs.

#include <span>
#include <string_view>

#include "graph/common.h"

namespace fumorant2 {

struct Node_Category {
    std::string_view label;
    std::string_view icon;  // name in the UI icon set
    std::span<const graph::Type_Id> node_types;  // in display order
};

extern std::span<const Node_Category> node_categories;

extern std::span<const graph::Type_Id> modulator_node_types;                  // the eight "Mod:" types
extern std::span<const graph::Type_Id> color_compatible_node_types;           // colour parameter pins
extern std::span<const graph::Type_Id> color_gradient_compatible_node_types;  // gradient parameter pins

void init_node_categories();
void init_modulator_and_color_lists();

}  // namespace fumorant2
