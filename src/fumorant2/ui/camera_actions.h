#pragma once
// The moves a viewport applies to a camera node. They edit the camera's `exposed` values;
// the node's own update turns them into its effective pose. A locked camera never moves.

#include <array>

#include "fumorant2/nodes/node_camera.h"
#include "tessel/context.h"

namespace fumorant2 {

using Vec3 = std::array<double, 3>;

inline double dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline constexpr double CAMERA_MIN_DISTANCE = 0.001, CAMERA_MAX_DISTANCE = 10000;
inline constexpr double CAMERA_MIN_ORTHOGRAPHIC_WIDTH = 0.001;

// Copies the edited values into the effective ones and recomputes the vectors.
void run_camera_update(nodes::Node_Camera* camera);

// The point the camera circles: its position plus forward times the pivot distance.
Vec3 camera_target(const nodes::Node_Camera& camera);

// Angle `u` moved toward `w` by `f`, the shorter way round when they are 180 or more apart.
double lerp_angle(double u, double w, double f);

// Each degree of `sensitivity` per pixel of `delta`; the camera circles its target.
bool camera_orbit(nodes::Node_Camera* camera, double sensitivity, std::array<double, 2> delta);
bool camera_pan(nodes::Node_Camera* camera, double speed, std::array<double, 2> delta);
// Turns in place, then moves by the movement commands performed this frame.
bool camera_first_person(tessel::Context* ctx, nodes::Node_Camera* camera, double sensitivity, double speed,
                         std::array<double, 2> delta);
// `speed` already includes the pan sensitivity; z moves along world up.
bool camera_fly(nodes::Node_Camera* camera, double speed, Vec3 direction);

// Keeps a drag from running off the screen: the pointer is hidden and goes back to where
// the button was pressed. Nothing in mouse-compatibility mode.
void hold_pointer_at_press(tessel::Io* io);

// Positive steps zoom in: a perspective camera comes nearer its target, an orthographic
// one narrows its width.
void camera_zoom_steps(nodes::Node_Camera* camera, double steps);

}  // namespace fumorant2
