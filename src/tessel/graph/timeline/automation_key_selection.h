#pragma once
// The timeline's selection of keys: keys are selected by their address.

#include <cstdint>
#include <vector>

#include "curve/curve.h"
#include "graph/node.h"
#include "tessel/selection/selection.h"

namespace tessel_graph_timeline {

using Key_Selection = selection::Selection<curve::Key*>;

// Selects every key of the parameter's automation in the lane (0 to 3), or in all four
// lanes when `lane` is negative. A parameter without automation selects nothing; the
// click flag is left alone.
void select_automation_keys(Key_Selection* selection, graph::Node* node, int64_t parameter, int64_t lane);

// The selected keys, in no set order.
std::vector<curve::Key*> selected_keys(const Key_Selection& selection);

}  // namespace tessel_graph_timeline
