#pragma once
// The add-node menu: one entry per node type that creates a node of it where the menu
// was opened, and the menu that lists them, by a search over every type or by the
// application's categories.

#include <array>
#include <span>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// One entry in the next layout cell. Chosen (or `create_now`), it makes a node of the type
// at `last_click` (`origin` being the canvas layout's body position), the graph's active
// node and the only one selected, and returns it. A type at its instance limit is dimmed,
// explains why in its tooltip and makes nothing.
graph::Node* add_node_menu_item(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                                std::array<int32_t, 2> origin, const graph::Node_Info_Base* info,
                                std::span<const std::array<int32_t, 2>> highlights, bool create_now);

// An empty search with its box focused, for the next time the menu is drawn.
void reset_add_node_menu_state(Graph_Editor_State* state);

// The search box and, while it holds text, the best ten of the types that match it
// (Up and Down move the highlight, Return makes the highlighted one); else the categories.
void add_node_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph,
                   std::array<int32_t, 2> origin);

}  // namespace tessel_graph_graph
