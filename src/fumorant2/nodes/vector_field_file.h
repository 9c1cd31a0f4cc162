#pragma once
// Loading an FGA file into Force: Vector Field, for the inspector's file row.

#include <string_view>

#include "assetry/assetry.h"
#include "graph/node.h"

namespace nodes {

// Reads the file through the asset formats as an FGA vector field and waits for it. On
// success the node holds the file's grid, bounds and vectors and its name; on failure it
// is back in the no-file state with an empty name. Either way the log says which.
void load_vector_field_file(assetry::Context* ctx, graph::Node* node, std::string_view path);

}  // namespace nodes
