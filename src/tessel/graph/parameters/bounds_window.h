#pragma once
// The "Set Parameter Bounds" window: a minimum and a maximum field with their defaults and
// reset buttons, a warning when going back to the defaults would move the value or
// timeline keys, and "Reset Bounds". Edits apply in the frame they are made; a minimum at
// or above the maximum (or a NaN) is never applied, so nothing is ever normalised through
// an empty range.

#include <cstdint>
#include <string_view>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/string_conversion/string_conversion.h"

namespace tessel_graph_parameters {

// Draws the window of that title in the caller's id scope while it is open. Opening it
// is the caller's (open_popup at the mouse).
void parameter_bounds_window(tessel::Context* ctx, std::string_view title, graph::Node* node, int64_t id);

// What resetting the bounds would change: the value, timeline keys, both, or nothing
// (empty).
std::string_view bounds_reset_warning(graph::Node* node, int64_t id);

// Whole numbers for integer kinds, else "%f" with the unit. Valid until the frame ends.
string_conversion::Converter parameter_number_format(const graph::Parameter_Info& info);

}  // namespace tessel_graph_parameters
