#pragma once
// The minimap: an overview of the whole graph in a corner of the canvas, every group and
// node a coloured box, the visible part of the canvas a light rectangle. A click outside
// that rectangle (or a double click anywhere) centres the view there; dragging pans.

#include <array>
#include <optional>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// The minimap's rectangle at `anchor` in the canvas, 16 × `style_scale` pixels from its
// edges; a size factor below 0.1 counts as 0.1.
tessel::Rect minimap_rect(tessel::Rect canvas, double size_factor, tessel::Anchor anchor, double style_scale);

// Graph units to minimap pixels: p × f + o, the nodes' bounds centred in `inner`.
struct Minimap_Fit {
    double f = 0;
    std::array<double, 2> o{};
};
// None when no node outside Reroute nodes has a cached rectangle, or the bounds have no
// extent: there is nothing to fit then.
std::optional<Minimap_Fit> minimap_fit(const Graph_Editor_State* state, const graph::Context* graph,
                                       tessel::Rect inner);

// Draws the minimap over the canvas (`canvas`, the rectangle of `panel`) and moves the
// view by it; at the normal style, last in the canvas's frame, when the settings enable it.
void minimap(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel,
             tessel::Rect canvas);

}  // namespace tessel_graph_graph
