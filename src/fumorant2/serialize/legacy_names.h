#pragma once
// Names that older files use for node types and parameters, mapped to the current ones
// before they are looked up.

#include <string>
#include <string_view>

#include "graph/common.h"

namespace serialize {

// "Node_Combinator" is "Node_Combine", and so on; other names as they are.
std::string_view current_node_type_name(std::string_view stored);

// The name to look up in the type's parameter name map for a stored parameter name; the
// type decides, not the node's label.
std::string current_parameter_name(graph::Type_Id type, std::string_view stored);

}  // namespace serialize
