#pragma once
// A view's mouse and held-key steering of the camera it shows, with its status-bar hints,
// by the user's control scheme.

#include <cstdint>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// Once per frame for the view `view_id`; `camera` may be null.
void camera_mouse_control(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, uint64_t view_id);

}  // namespace fumorant2
