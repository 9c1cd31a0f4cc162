#pragma once
// The parameters panel's quick-access tabs: the starred, the timeline-controlled and the
// randomized parameters of every node of the root graph (nested subgraphs' nodes are left
// out), each with a way to clear or apply them all.

#include <vector>

#include "graph/graph.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/graph/parameters/quick_lists.h"

namespace fumorant2 {

// The root graph's nodes with a non-empty favourites map, in node order.
std::vector<tessel_graph_parameters::Parameters_List_Entry> favorite_entries(graph::Context* root);
// The root graph's nodes with automation, each with its automated parameter ids; the maps
// are filled into `ids`, which must outlive the entries.
std::vector<tessel_graph_parameters::Parameters_List_Entry> timeline_entries(
    graph::Context* root, std::vector<std::unordered_map<int64_t, bool>>* ids);

void ui_parameters_favorites(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host);
void ui_parameters_timeline(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host);
void ui_parameters_randomized(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host);

}  // namespace fumorant2
