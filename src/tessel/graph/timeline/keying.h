#pragma once
// Between automation keys and parameters: a key stores one component of a parameter
// normalised to 0..1 through its bounds (an enumeration member i of n as 1 - (i + 0.5) / n,
// a bool as 0 or 1), and times are seconds.
//
//   if (host->auto_key) autokey_parameter(node, id, host->time);  // after an edit

#include <cstdint>

#include "curve/curve.h"
#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/graph/timeline/timeline.h"

namespace tessel_graph_timeline {

// Two key times this close (inclusive) are the same key time when a value is recorded.
inline constexpr double KEY_TIME_TOLERANCE = 1.0 / 120.0;

// The number-field clamp flags a parameter's bounds mode lifts: a soft parameter passes
// both bounds, a hard maximum only the minimum, a hard minimum only the maximum.
uint64_t bounds_mode_flags(graph::Bounds_Enforcement mode);

// The member of an n-member enumeration that a key value shows; a NaN (a damaged file)
// shows the first.
int64_t key_enum_member(double value, int64_t n);

// How a number parameter's value is printed: whole numbers for the integer kinds, else
// "%f" with the parameter's unit.
string_conversion::Converter parameter_value_format(const graph::Parameter_Info& info);

// Shows one key's value in the parameter's units and kind in the next layout cell: a
// number slider, an enumeration dropdown or an "Enabled" check box; flags 0x10 only show
// it. An edit changes the key, never the live value.
void key_value_editor(tessel::Context* ctx, graph::Node* node, int64_t parameter, int64_t component,
                      curve::Key* key, uint64_t flags);

// Records the live value of a component (-1: every component) as a key at `time`,
// replacing the value of the last key within KEY_TIME_TOLERANCE. A parameter without an
// automation is left unchanged.
void key_parameter_at_time(graph::Node* node, int64_t parameter, double time, int64_t component);

// Keys every component of an automated parameter whose automation is enabled, and marks
// the automation ignored so that applying automations does not undo the edit.
void autokey_parameter(graph::Node* node, int64_t parameter, double time);

// Moves the playhead through the host and applies every enabled, not ignored automation of
// the host's graph at the resulting time.
void go_to_time(Timeline_State* state, double time);

bool is_lane_visible(graph::Node* node, int64_t parameter, int64_t component);

}  // namespace tessel_graph_timeline
