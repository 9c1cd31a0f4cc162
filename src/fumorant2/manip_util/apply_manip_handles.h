#pragma once
// The node-specific handles written into the manipulated node, whatever the gizmo mode:
// a torus force's strengths while one is dragged, and a force-field preview's slice
// offsets, its slice axis and the part the viewport works on.

#include <vector>

#include "fumorant2/overlay/overlay_context.h"
#include "graph/node.h"

namespace fumorant2 {

// Whether a parameter the simulation reads changed.
bool apply_handles(graph::Node* node, const std::vector<overlay::Manip>& specific_manips);

}  // namespace fumorant2
