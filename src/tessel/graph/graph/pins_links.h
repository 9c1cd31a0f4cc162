#pragma once
// Links and pin rows. Links run as curves from an output pin's right end to an input
// pin's left end; each pin is a row of its node box with an icon and its label. A drag
// from a pin makes a link (the link rules say whether, beside the pin), a double-click on
// a pin or a link removes links, and dragging a link's curve re-routes it.

#include <cstdint>
#include <span>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// The link nearest the mouse within the hit width this frame.
struct Nearest_Link {
    graph::Output_Pin* output = nullptr;
    graph::Input_Pin* input = nullptr;
    int32_t distance = 1'000'000;
};

// The pixels either side of a link's curve that still hit it.
int32_t link_hit_width(const Graph_Editor_State* state);

// Every link of the graph, before the boxes, in the boxes' drawing order, then the curve
// of the drag under way (which links on release over last frame's target).
Nearest_Link draw_links(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order);

// The node's output rows, then its input rows, inside its box's id scope.
void draw_pin_rows(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node);

// After the boxes and the band: a drag released on empty canvas waits for its menu, and a
// press on a link grabs it (a double-click removes it).
void end_link_drags(tessel::Context* ctx, Graph_Editor_State* state, const Nearest_Link& nearest);

}  // namespace tessel_graph_graph
