#pragma once
// The editor's context menus: a right click opens the menu of what lies under the mouse
// (a group header, an input pin, an output pin, a node or note, empty canvas), and a link
// dropped on empty canvas opens the list of node types that can take it. Entries that
// name a command perform it through the shortcut map, later in the same frame.

#include <array>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// The pop-up stage of one frame, after the canvas style is restored: `origin` is the
// canvas layout's body position, `panel` the canvas rectangle.
void popup_menus(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, std::array<int32_t, 2> origin,
                 tessel::Rect panel);

}  // namespace tessel_graph_graph
