#pragma once
// The named camera commands of a view (front, orbit, zoom, roll, pan, focus) and the
// animated move to a preset view that some of them start.

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

inline constexpr double CAMERA_TRANSITION_SECONDS = 0.3;

// Runs the first camera command performed this frame; none for a locked or controlled camera.
void camera_command_control(tessel::Context* ctx, Ui_Project* project, nodes::Node_Camera* camera);

// Start the project's transition of the camera to these angles around its present pivot,
// at the same distance: the snap lands on them at the next step, the animation plays over
// CAMERA_TRANSITION_SECONDS from `delay` seconds on.
void snap_camera_to_angles(tessel::Context* ctx, Ui_Project* project, const nodes::Node_Camera& camera, double pitch,
                           double yaw, double roll);
void animate_camera_to_angles(tessel::Context* ctx, Ui_Project* project, const nodes::Node_Camera& camera,
                              double pitch, double yaw, double roll, double delay);

// Moves the camera along the project's active transition by the UI clock.
void camera_transition_step(tessel::Context* ctx, Ui_Project* project, nodes::Node_Camera* camera);

// True when another node drives the camera through its "Control" pin.
bool camera_controlled(const nodes::Node_Camera& camera);

}  // namespace fumorant2
