#pragma once
// What the user does to the graph's items as a whole: the selection (clicks, the band,
// the search box, the graph's active node), moving it, files dropped on the canvas, and
// the graph's keyboard commands.

#include <string_view>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// The graph's active node, when it changed since the last frame, becomes the selection;
// a single selected node that is not the active one gives way to it.
void active_node_sync_in(Graph_Editor_State* state, graph::Context* graph);
// One selected node becomes the active node and comes to the top; any other count clears
// the active node. The caller's `selected_ids` get the selected nodes' ids.
void active_node_sync_out(Graph_Editor_State* state, graph::Context* graph);

// While the search box is active, the nodes whose labels match are the selection; the
// view centres a single match.
void search_selection(Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel, tessel::Rect canvas,
                      std::string_view search_text, bool search_active);

// The selection pass around the items: begin before the first item is drawn, end after
// the last (the band, and items no longer drawn leave the selection).
void begin_selection_pass(tessel::Context* ctx, Graph_Editor_State* state);
void end_selection_pass(tessel::Context* ctx, Graph_Editor_State* state);

// Drags the selection (and what selected groups hold) with the mouse.
void move_selection(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

// The last file dropped over the canvas goes into the hovered node (`hovered_node_id`, 0
// for none) when it takes it, or into a new node of the first type that does, at the mouse.
void drop_files(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, uint64_t hovered_node_id);

// The performed commands: the editing ones only while the canvas takes the shortcuts,
// export, view and toggling always.
void graph_commands(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel,
                    tessel::Rect canvas);

// The Ctrl rule of a node's enable toggle: every selected toggleable node takes `on`.
void set_selected_toggleable_nodes(Graph_Editor_State* state, bool on);

}  // namespace tessel_graph_graph
