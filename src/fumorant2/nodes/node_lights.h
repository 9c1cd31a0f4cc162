#pragma once
// The four light node types. They feed the Shading node's "Lights" input and hold what the
// renderer reads. The directional and the spot light give their direction either by two
// angles or by a source and a target; a switch between the two converts the one into the
// other on the next update, so the light keeps pointing the same way.

#include <array>
#include <cstdint>

#include "graph/node.h"

namespace nodes {

enum class Dir_Light_Definition_Type : uint8_t { Angles, Positions };
FUMO_ENUM_NAMES(Dir_Light_Definition_Type, Angles, Positions)

enum class Spot_Light_Definition_Type : uint8_t { Angles, Positions };
FUMO_ENUM_NAMES(Spot_Light_Definition_Type, Angles, Positions)

struct Node_Light_Directional : graph::Node {
    bool active = false;
    double light_azimuth = 0;
    double light_elevation = 0;
    double light_intensity = 0;
    graph::Color_Rgb light_color{};
    double light_inherit_sun = 0;
    Dir_Light_Definition_Type light_dir_definition{};
    std::array<double, 3> light_source_position{};
    std::array<double, 3> light_target_position{};
    Dir_Light_Definition_Type light_dir_definition_prev{};  // the definition at the last update
    int64_t active_part = 0;  // the viewport gizmo part in use; reset when the definition changes
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light_Directional, active, light_azimuth, light_elevation, light_intensity, light_color,
                           light_inherit_sun, light_dir_definition, light_source_position, light_target_position,
                           light_dir_definition_prev, active_part)

struct Node_Light_Spot : graph::Node {
    bool active = false;
    std::array<double, 3> light_position{};
    Spot_Light_Definition_Type light_dir_definition{};
    double light_azimuth = 0;
    double light_elevation = 0;
    std::array<double, 3> light_target_position{};
    double light_cone_angle = 0;
    double light_penumbra_ramp = 0;
    double light_penumbra_angle = 0;
    double light_intensity = 0;
    graph::Color_Rgb light_color{};
    double light_bulb_size = 0;
    // No parameter: a loaded light takes it from `light_dir_definition` on its first update.
    Spot_Light_Definition_Type light_dir_definition_prev{};
    int64_t active_part = 0;
    bool definition_just_loaded = false;  // set by read_metadata, never saved
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light_Spot, active, light_position, light_dir_definition, light_azimuth, light_elevation,
                           light_target_position, light_cone_angle, light_penumbra_ramp, light_penumbra_angle,
                           light_intensity, light_color, light_bulb_size, light_dir_definition_prev, active_part,
                           definition_just_loaded)

struct Node_Light_Ambient : graph::Node {
    bool active = false;
    double ambient_light_intensity = 0;
    graph::Color_Rgb ambient_color{};
    double ambient_shadowing = 0;
    graph::Color_Rgb ambient_occlusion_color{};
    double ambient_inherit_sky = 0;
    std::array<double, 3> ambient_position{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light_Ambient, active, ambient_light_intensity, ambient_color, ambient_shadowing,
                           ambient_occlusion_color, ambient_inherit_sky, ambient_position)

struct Node_Light_Point : graph::Node {
    bool active = false;
    std::array<double, 3> light_position{};
    double light_intensity = 0;
    graph::Color_Rgb light_color{};
    double light_bulb_size = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Light_Point, active, light_position, light_intensity, light_color, light_bulb_size)

extern graph::Node_Info light_point_node_info;  // complete once init_light_point_node_info has run
void init_light_point_node_info();
extern graph::Node_Info light_directional_node_info;  // complete once init_light_directional_node_info has run
void init_light_directional_node_info();
extern graph::Node_Info light_ambient_node_info;  // complete once init_light_ambient_node_info has run
void init_light_ambient_node_info();
extern graph::Node_Info light_spot_node_info;  // complete once init_light_spot_node_info has run
void init_light_spot_node_info();

// The direction a light with these angles (degrees) shines along.
std::array<double, 3> light_direction_from_angles(double azimuth, double elevation);

}  // namespace nodes
