#pragma once
// How the UI shows a node of each registered type: the base name of its icon (the icon
// set holds "<icon>_small" and "<icon>_large") and the style colour of its accents, with
// the add-node categories. Names and colour ids only, so it is built before any window or
// UI context exists.

#include "graph/common.h"
#include "tessel/graph/graph/graph_editor.h"

namespace fumorant2 {

using UI_Node_Info = tessel_graph_graph::Ui_Node_Info;
using UI_Node_Registry = tessel_graph_graph::Ui_Node_Registry;

// One entry per node type of the program, keyed by the id the type is registered under,
// and the categories of `node_categories` (set by the start-up initialiser before).
void init_ui_node_registry(UI_Node_Registry& registry);
void fini_ui_node_registry(UI_Node_Registry& registry);

// A type without an entry gives an empty icon name and the colour Text.
UI_Node_Info find_ui_node_info(const UI_Node_Registry& registry, graph::Type_Id type);

}  // namespace fumorant2
