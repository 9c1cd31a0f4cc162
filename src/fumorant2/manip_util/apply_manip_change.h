#pragma once
// The last step of the manipulators' frame: a drag's world position, rotation or scale
// factors written back into the manipulated node's own parameters, through the inverse of
// whatever placed its gizmo (its instances, its Import control, a light's source point).
// Idle frames write nothing but a force-field preview's active part: the slice handle
// under the mouse, or none.

#include "fumorant2/overlay/overlay_context.h"
#include "graph/node.h"

namespace fumorant2 {

void apply_manip_change(overlay::Context& overlay, graph::Context* graph);

}  // namespace fumorant2
