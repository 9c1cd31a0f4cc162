#pragma once
// Bringing a graph to a time t: automation, then modulation through parameter pins, then
// every node's own update.
//
// A modulator is a node whose type fills `modulator_output`: a signal of three numbers,
// nominally -1..1, that drives the components of the parameters its output is linked to,
// mapped into each component's modulation window. Signals on one pin add up first.

#include <array>
#include <optional>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "graph/node.h"

namespace graph {

using Modulator_Signal = std::array<double, 3>;

// The signals computed during one update, so that each modulator is evaluated once however
// many parameters it drives, and the modulators being evaluated: one reached again through
// its own inputs (a cycle that only a damaged file can hold) contributes nothing.
struct Modulation_Cache {
    std::unordered_map<Node*, Modulator_Signal> outputs;
    std::unordered_set<Node*> on_path;
};

Modulation_Cache init_node_modulation_cache();

// Advances every node of the context (not those of nested graphs) to time t. While
// `recording`, automations marked `ignored` keep their hand-set values.
void update_graph_at_time(Context* ctx, double t, bool recording);

// The node's signal at t, its own pin-driven parameters modulated first; nullopt while the
// node is already being evaluated.
std::optional<Modulator_Signal> get_modulator_output(Node* node, double t, Modulation_Cache& cache);

// Drives the parameter from the active modulators linked to its pin; nothing changes when
// none is linked. A nil cache gives the call its own.
void apply_parameter_pin_modulation(Node* node, int64_t id, double t, Modulation_Cache* cache);

// One parameter at time t: its automation (even a disabled or ignored one), then its pin.
void update_parameter_at_time(Node* node, int64_t id, double t);

// Drops the pins (with their links) of parameters that none of the node's tabs lists.
void remove_non_visible_parameter_pins(Node* node);

// The parameters of `graph`'s top-level nodes that are free (no driver) and differ from
// their counterpart in `reference`, or from the default where a node has none. Both
// graphs are first brought to time 0, not recording.
std::vector<std::pair<Node*, int64_t>> get_all_changed_parameters(Context* graph, Context* reference);
// Marks every parameter that `get_all_changed_parameters` lists as a favourite.
void favorite_all_changed_parameters(Context* graph, Context* reference);

}  // namespace graph
