#pragma once
// The node's title at the top of its parameters: the type's icon and the node's label. A
// double click, or "Rename" from its right-click menu, edits the label in place.

#include <string_view>

#include "graph/node.h"
#include "tessel/context.h"

namespace tessel {

// `icon`: the base name of the node's icon (its "_large" variant is drawn). True while the
// label is being edited.
bool node_title_field(Context* ctx, graph::Node* node, std::string_view icon);

}  // namespace tessel
