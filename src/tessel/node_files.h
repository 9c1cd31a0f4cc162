#pragma once
// Which node type imports a dropped file.

#include <string_view>

namespace graph {
struct Node_Info_Base;
}

namespace tessel {

// Whether the text after the path's last "." (lower-cased) is one of the type's import
// extensions; false for a path without ".".
bool node_type_accepts_file(const graph::Node_Info_Base& type, std::string_view path);

}  // namespace tessel
