#pragma once
// Lists that gather parameters across the graph (favourites, timeline, randomized): a
// header with "Clear All", then per node a clickable entry and that node's listed rows,
// filtered by the panel's search; the empty and no-match states; and the one-component
// widgets, buttons and randomization range of the panel's component rows.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// One node of a list: the parameter ids mapped to true are listed.
struct Parameters_List_Entry {
    graph::Node* node = nullptr;
    const std::unordered_map<int64_t, bool>* ids = nullptr;
};

// True when "Clear All" was clicked (the caller clears what the list gathers); never while
// nothing is listed.
bool parameters_list(tessel::Context* ctx, Parameters_Host* host, std::string_view title, std::string_view icon,
                     std::span<const Parameters_List_Entry> entries, std::string_view empty_icon,
                     std::string_view empty_text);
// The header, and the list's panel begun under it; the rectangle kept for the action
// button.
tessel::Rect parameters_list_header(tessel::Context* ctx, std::string_view title, std::string_view icon,
                                    int32_t button_width);
// The node's entry: a click makes it the active node, raises it and switches the panel to
// its parameters ("switch-tab-to-parameters").
void node_link(tessel::Context* ctx, Parameters_Host* host, graph::Node* node);
void empty_list_message(tessel::Context* ctx, std::string_view icon, std::string_view text);
// True, after saying so, when the graph has no active node.
bool no_node_selected(tessel::Context* ctx, graph::Context* graph);
// "Clear Search" empties the host's search text.
void no_search_results(tessel::Context* ctx, Parameters_Host* host);

uint32_t param_component_widget(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component);
void param_component_buttons(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component);
// The component's randomization range in the parameter's units; dragging an end past the
// bounds widens them.
void randomization_range_slider(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component);
// The range in the parameter's units, through its bounds and exponent (stored ends held to
// 0..1; no range reads as the whole bounds).
std::array<double, 2> randomization_range_values(graph::Node* node, int64_t id, int64_t component);
// Stores the range, first widening the bounds to take in an end outside them.
void set_randomization_range(graph::Node* node, int64_t id, int64_t component, std::array<double, 2> values);

}  // namespace tessel_graph_parameters
