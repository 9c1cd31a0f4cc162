#pragma once
// The body of the timeline panel: every node of the graph with something on the
// timeline, its automated parameters as rows of component lanes, their toggles and
// context menus, the modulators' output, and the nodes' order by dragging.

#include <cstdint>

#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Takes the next layout cell and fills `{x and width of the clip, y and height of the
// cell}` with the colour (only the list column in curve-editor mode), so that the stripe
// runs under the list and the lane; the cell is queued again for the row's content.
tessel::Rect draw_row_background(tessel::Context* ctx, tessel::Color_Id color, bool curve_editor_mode);

// The colour of the node's type in the registry (Text without one).
tessel::Color_Id node_color(const Timeline_Host& host, const graph::Node* node);

// Whether every automated parameter of the node shows all its component lanes.
bool all_node_lanes_visible(graph::Node* node);

void timeline_main(tessel::Context* ctx, Timeline_State* state);

}  // namespace tessel_graph_timeline
