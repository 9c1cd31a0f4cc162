#pragma once
// Links and pin rows. Links run as curves from an output pin's right end to an input
// pin's left end; each pin is a row of its node box with an icon and its label.

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Every link of the graph, before the boxes, in the boxes' drawing order.
void draw_links(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order);

// The node's output rows, then its input rows, inside its box's id scope.
void draw_pin_rows(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node);

}  // namespace tessel_graph_graph
