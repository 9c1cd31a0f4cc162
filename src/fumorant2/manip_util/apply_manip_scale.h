#pragma once
// A scale drag's factors written into the size parameters of the manipulated node.

#include <vector>

#include "fumorant2/overlay/overlay_context.h"
#include "graph/node.h"

namespace fumorant2 {

// Every dragging record writes (with several instances the last one wins); whether any did.
bool apply_scale(graph::Node* node, const std::vector<overlay::Manip>& manips);

}  // namespace fumorant2
