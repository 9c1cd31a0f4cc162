#pragma once
// How the UI shows a node of each registered type: the base name of its icon (the icon
// set holds "<icon>_small" and "<icon>_large") and the style colour of its accents. Names
// and colour ids only, so it is built before any window or UI context exists.

#include <string_view>
#include <unordered_map>

#include "graph/common.h"
#include "tessel/style.h"

namespace fumorant2 {

struct UI_Node_Info {
    std::string_view icon;  // constant text of the program
    tessel::Color_Id color = tessel::Color_Id::Text;
};

// Keyed by the node type id under which the type is registered.
using UI_Node_Registry = std::unordered_map<graph::Type_Id, UI_Node_Info>;

// One entry per node type of the program.
void init_ui_node_registry(UI_Node_Registry& registry);
void fini_ui_node_registry(UI_Node_Registry& registry);

// A type without an entry gives an empty icon name and the colour Text.
UI_Node_Info find_ui_node_info(const UI_Node_Registry& registry, graph::Type_Id type);

}  // namespace fumorant2
