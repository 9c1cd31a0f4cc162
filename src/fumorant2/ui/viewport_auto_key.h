#pragma once
// Automation keys the viewport records while the user edits with the mouse: of the moved
// camera, or of the parameters the engaged manipulator changes.

#include <cstdint>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "graph/node.h"

namespace fumorant2 {

// The keys of this frame's edit at the project's time.
void record_viewport_keys(Main_Ui* ui, nodes::Node_Camera* camera);

}  // namespace fumorant2
