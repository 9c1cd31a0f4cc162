#pragma once
// The editor's whole-selection operations: laying the selection out in columns, chaining
// it in reading order, cutting the links among it, and handing exporter nodes to the
// application.

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Lays the selected nodes out in columns by their distance from the ends of their chains
// (the ends rightmost, 28 units between columns, 16 between rows, each column centred on
// what it feeds) and keeps their mean position; a selection in which every node feeds
// another one stays put. Then each selected group is fitted around the nodes it held
// before anything moved.
void auto_arrange(tessel::Context* ctx, Graph_Editor_State* state);

// Links the selected nodes left to right, each to the nearest node to its right that
// takes it and that nothing of it feeds yet.
void autolink_nodes(Graph_Editor_State* state);

// Removes every link between two selected nodes; links to other nodes stay.
void unlink_nodes(Graph_Editor_State* state);

// "export-selected" (`all` false): the selection, when it is all exporters; "export-all":
// the graph's exporters in its order. Sets Export_Nodes when the list is not empty.
void export_all(Graph_Editor_State* state, bool all);

}  // namespace tessel_graph_graph
