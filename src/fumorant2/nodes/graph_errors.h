#pragma once
// Whether a graph is complete enough to simulate: what it lacks, one text per missing
// piece, in a fixed order. The per-frame render simulates only when the list is empty;
// the viewport shows the fix wording as steps for the user.

#include <string_view>
#include <vector>

#include "graph/graph.h"

namespace nodes {

// The problem texts, or with `fix` the texts that say what to do. The texts are constants.
std::vector<std::string_view> get_all_graph_errors(graph::Context* ctx, bool fix);

}  // namespace nodes
