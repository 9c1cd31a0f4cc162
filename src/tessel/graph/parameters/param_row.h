#pragma once
// One parameter of one node as one row: the name cell (cycler column, label, rename,
// description tooltip, context menu), the value widget, and the reset, favourite and
// bounds-override buttons. Rows keep no state; renaming is process-wide.

#include <array>
#include <cstdint>
#include <span>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// `highlights`: byte ranges of the label that matched the search. Row flags go to the
// value widget; above 7 they also drop the cycler (read-only rows pass Disabled). True when
// "Remove From Node" was chosen in the context menu.
bool param_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id,
               std::span<const std::array<int32_t, 2>> highlights, uint64_t row_flags);
// The name cell alone; the label column is 184 pixels plus `label_width_addend`.
bool param_row_cycler_and_label(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id,
                                std::span<const std::array<int32_t, 2>> highlights, int32_t label_width_addend,
                                uint64_t row_flags);
uint32_t param_reset_button(tessel::Context* ctx, graph::Node* node, int64_t id);
// Random values inside the bounds (ranges ordered); strings are left alone.
void randomize_parameter_value(graph::Node* node, int64_t id);

}  // namespace tessel_graph_parameters
