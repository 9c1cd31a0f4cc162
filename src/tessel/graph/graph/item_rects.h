#pragma once
// The screen rectangles of the graph's items, rebuilt once per frame from their positions
// and the zoomed style, and the queries built on them: hit tests, link ends and group
// membership never measure text again within the frame.

#include <array>
#include <string>
#include <vector>

#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Refills `rects_cache` for every node, pin, group and note of the graph, relative to the
// body of the current layout (the canvas).
void update_rects_cache(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph);

// The node's header holds a toggle: its type is toggleable or has a current node.
bool node_has_toggle(const Graph_Editor_State* state, const graph::Node* node);

// The items of one kind whose cached rectangles lie wholly inside the group's, in the
// graph's order; the group itself never.
std::vector<graph::Node*> get_nodes_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                             const graph::Group* group);
std::vector<graph::Group*> get_groups_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                               const graph::Group* group);
std::vector<graph::Note*> get_notes_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                             const graph::Group* group);

// The cached size divided by the scale; (0, 0) for an item drawn after the last update.
std::array<double, 2> item_size_in_graph_units(const Graph_Editor_State* state, const void* item);

// Drawing order (the last raised on top) and the order of one column of auto-arrange.
inline bool node_z_index_less(const graph::Node* a, const graph::Node* b) { return a->z_index < b->z_index; }
inline bool node_y_less(const graph::Node* a, const graph::Node* b) { return a->pos[1] < b->pos[1]; }

// The cached rectangle of an item; all zero when it has none.
tessel::Rect cached_rect(const Graph_Editor_State* state, const void* item);

// a × t + b × (1 − t) per channel, truncated.
tessel::Color blend_colors(tessel::Color a, tessel::Color b, double t);
// The colour with its alpha scaled by `fraction`, truncated.
tessel::Color with_alpha(tessel::Color c, double fraction);

// The small icon a node shows: "attention_small" while disabled, else the registry's
// icon for the node itself, else its type's.
std::string node_icon_name(const Graph_Editor_State* state, const graph::Node* node);
// The same without the disabled state: the registry's icon for the node, else its type's.
std::string node_own_icon_name(const Graph_Editor_State* state, const graph::Node* node);

// The label a node shows: its own, else its type's.
std::string_view node_display_label(const graph::Node* node);
// The label an input pin shows: a parameter pin's label override, else the pin's label.
std::string_view input_pin_label(const graph::Input_Pin* pin);

}  // namespace tessel_graph_graph
