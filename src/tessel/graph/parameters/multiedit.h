#pragma once
// The parameters panel body for the graph editor's selection. Several nodes of one type
// are edited together: only the tabs and parameters they share are shown, an edit of a
// value all nodes agree on goes to every node, and a value that differs shows "Multi" with
// a menu of each node's value. One node, or nodes of different types, show the active
// node's own view.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// The entries of the tab in view when one node is shown; nothing while several are edited
// (so the panel's tab-wide actions leave a multiple selection alone).
std::vector<std::string> parameters_multiedit(tessel::Context* ctx, Parameters_Host* host);

// The strings of the first list, in its order, that occur as often over all lists as
// there are lists (duplicates counted).
std::vector<std::string_view> get_intersecting_strings(std::span<const std::vector<std::string>> lists);

// Component k of a three-float parameter over all nodes: a slider when they agree (NaN
// agrees with anything), else "Multi" with each node's component.
void multiedit_component(tessel::Context* ctx, std::string_view label, std::span<graph::Node* const> nodes,
                         int64_t id, int64_t k, uint64_t flags);

// The value as the "Multi" menu shows it.
std::string parameter_value_as_string(graph::Node* node, int64_t id);

}  // namespace tessel_graph_parameters
