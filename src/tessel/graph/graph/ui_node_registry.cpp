/*
 * Looks up a node type's icon base in the UI registry and formats it as a full icon name; a null
 * registry or an unknown type passes an empty base instead.
 */
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/icons.h"

namespace tessel_graph_graph {

std::string type_icon_name(const Ui_Node_Registry* registry, graph::Type_Id type) {
    std::string_view base;
    if (registry != nullptr)
        if (const auto it = registry->types.find(type); it != registry->types.end()) base = it->second.icon;
    return tessel::format_icon_size_name(base, false);
}

}  // namespace tessel_graph_graph
