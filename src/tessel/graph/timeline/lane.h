#pragma once
// One row of the timeline's list for one value component of an automated parameter: its
// label, loop mode, value and visibility in the list column, and in the dope sheet the
// lane's keys, where a double click or a Shift+click adds a key.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "curve/curve.h"
#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// The lane's keys that are selected now or were at the end of the previous frame, in the
// lane's order.
std::vector<curve::Key*> get_all_selected_keys_for_component(const Timeline_State* state, const graph::Lane& lane);

// The value a chooser entry shows for a key: the number with its unit, "true"/"false",
// or the enumeration member's name (a NaN shows the first member or "false").
std::string key_value_text(graph::Node* node, int64_t parameter, double value);

// Hides every lane of every node of the graph (before Shift shows one alone).
void hide_all_lanes(graph::Context* g);

// Adds a key at `time` with the lane's value there (the live value for an empty lane,
// which then becomes visible). The key is returned, not selected.
curve::Key* add_lane_key(graph::Node* node, int64_t parameter, int64_t component, double time);

// The row in the next layout cell, inside the node's and the parameter's id scopes.
void lane(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
          std::span<const std::string_view> component_names, std::span<const std::array<int32_t, 2>> highlights);

}  // namespace tessel_graph_timeline
