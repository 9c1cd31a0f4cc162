#pragma once
// The canvas view: pan (the canvas panel's scroll), zoom (the whole style scaled while
// the canvas draws, so widgets, fonts and lines draw at the zoomed size), the view
// commands and the background grid.

#include <span>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

inline constexpr double MIN_ZOOM = 0.25, MAX_ZOOM = 2.0;

// round(length × scale), halves away from zero, at least 1 in magnitude with its sign.
int32_t scaled_length(double length, double scale);

// Keeps the canvas centre in place across a panel resize and the view across a UI scale
// change, then sets the state's scale for this frame.
void follow_panel_changes(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, tessel::Rect canvas,
                          bool state_is_new);

// Scales every size and font size of the style by `zoom` (fonts come from the renderer's
// font cache) and returns the style as it was, for restore_style.
tessel::Style push_zoomed_style(tessel::Context* ctx, double zoom);
void restore_style(tessel::Context* ctx, const tessel::Style& saved);

// The grid over the current clip rectangle, for the canvas layout's origin.
void draw_grid(tessel::Context* ctx, Grid_Type type, std::array<int32_t, 2> origin);

// Zooms about the mouse when the wheel turned over the canvas.
void wheel_zoom(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, tessel::Rect canvas);

// "reset-graph-zoom", "center-graph" and "center-graph-on-selection".
void view_commands(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, tessel::Rect canvas);

// Scrolls the panel so that the mean centre of the nodes' cached rectangles lies in the
// middle of `panel_rect`; the nodes must not be empty.
void center_view_on_items(Graph_Editor_State* state, tessel::Panel* panel, tessel::Rect panel_rect,
                          std::span<graph::Node* const> nodes);

}  // namespace tessel_graph_graph
