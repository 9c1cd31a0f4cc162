#pragma once
// "Camera: Look At": a controller for a Camera's "Control" pin. It has no update of its
// own: the Camera it drives reads it (and, in Fixed_Orientation, writes back its wrapped
// angles and clamped radius).

#include <array>
#include <cstdint>

#include "graph/node.h"

namespace nodes {

enum class Camera_Coordinate_Space : uint8_t { Fixed_Position, Fixed_Orientation };
FUMO_ENUM_NAMES(Camera_Coordinate_Space, Fixed_Position, Fixed_Orientation)

struct Node_Camera_Utility_Look_At : graph::Node {
    std::array<double, 3> focus_position{};
    double field_of_view = 0;
    Camera_Coordinate_Space coordinate_space{};
    std::array<double, 3> camera_position{};
    double camera_radius = 0;
    double yaw = 0;
    double pitch = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Camera_Utility_Look_At, focus_position, field_of_view, coordinate_space,
                           camera_position, camera_radius, yaw, pitch)

extern graph::Node_Info camera_look_at_node_info;  // complete once init_camera_look_at_node_info has run
void init_camera_look_at_node_info();

}  // namespace nodes
