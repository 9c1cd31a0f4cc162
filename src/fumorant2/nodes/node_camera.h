#pragma once
// The Camera node: a viewpoint to render from. The user's parameters live in `exposed`;
// every update turns them, and the controller linked to "Control" (a Camera: Look At or an
// Import node's camera), into the effective fields the renderer, exports and previews read.
//
// World axes: Z is up. Yaw, pitch and roll 0 look along +Y with right +X and up +Z; angles
// are in degrees.

#include <array>
#include <cstdint>
#include <string>

#include "fumorant2/simulator/camera_projection.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

enum class Camera_Sensor_Fit : uint8_t { Horizontal, Vertical };
FUMO_ENUM_NAMES(Camera_Sensor_Fit, Horizontal, Vertical)

// The camera as the user sets it; parameter keys reach it as "exposed.<field>".
struct Camera_Exposed {
    fumorant_simulator::Camera_Projection projection{};
    std::array<double, 3> position{};
    double orthographic_width = 0;
    double field_of_view = 0;
    double near_plane = 0;
    double far_plane = 0;
    double pitch = 0;
    double roll = 0;
    double yaw = 0;
};
FUMO_RECORD_FIELDS(Camera_Exposed, projection, position, orthographic_width, field_of_view, near_plane, far_plane,
                   pitch, roll, yaw)

struct Node_Camera : graph::Node {
    bool locked = false;  // read by the viewport
    Camera_Exposed exposed{};
    // The effective camera, rewritten by every update.
    fumorant_simulator::Camera_Projection projection{};
    std::array<double, 3> position{};
    double field_of_view = 0;
    double orthographic_width = 0;
    double pitch = 0;
    double roll = 0;
    double yaw = 0;
    bool custom_clip_planes = false;  // keep the own planes under an imported camera
    double near_plane = 0;
    double far_plane = 0;
    Camera_Sensor_Fit sensor_fit{};
    graph::Image_Dimensions display_resolution{};  // preview size; also the camera's aspect
    bool scale_to_fit = false;
    double display_scale_multiplier = 0;
    bool moved_by_input = false;
    bool had_camera_control = false;  // a control link resolved at the last update
    double distance = 0;              // between camera and orbit pivot
    double pending_distance = 0;      // to the controller's focus; becomes `distance` when control ends
    std::array<double, 3> forward{};
    std::array<double, 3> right{};
    std::array<double, 3> up{};
    double pitch_offset = 0;  // turn an imported camera
    double roll_offset = 0;
    double yaw_offset = 0;
    bool use_back_plate = false;
    bool animated_backplate = false;
    std::string backplate_filename;
    graph::Integer backplate_frame_rate = 0;
    graph::Integer backplate_first_frame = 0;
    fumorant_simulator::Blend_Mode backplate_blend_mode{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Camera, locked, exposed, projection, position, field_of_view, orthographic_width, pitch,
                           roll, yaw, custom_clip_planes, near_plane, far_plane, sensor_fit, display_resolution,
                           scale_to_fit, display_scale_multiplier, moved_by_input, had_camera_control, distance,
                           pending_distance, forward, right, up, pitch_offset, roll_offset, yaw_offset, use_back_plate,
                           animated_backplate, backplate_filename, backplate_frame_rate, backplate_first_frame,
                           backplate_blend_mode)

extern graph::Node_Info camera_node_info;  // complete once init_camera_node_info has run
void init_camera_node_info();

// Wraps the effective angles into their ranges and recomputes forward, right and up.
void camera_update_axes(Node_Camera* camera);

// Turns the camera to look along `direction`, keeping its roll about that direction.
// Right and up come out unit length. A zero direction keeps the orientation; one along
// `world_up` keeps the yaw and looks straight up or down.
void camera_look_in_direction(Node_Camera* camera, std::array<double, 3> direction, std::array<double, 3> world_up);

// Makes `dst` show what `src` shows: its effective pose and planes become dst's own
// parameters, with the preview and backplate settings.
void copy_camera(Node_Camera* dst, const Node_Camera* src);

// x wrapped into [-half, period - half), periods a little under a full turn; a value that
// is not finite (a damaged file) gives 0.
double wrap_camera_angle(double x, double half, double period);

}  // namespace nodes
