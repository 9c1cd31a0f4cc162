#pragma once
// "Shape: Burst": a set of small shapes spread over an area, each growing from an initial
// radius one after another, once or repeatedly. A leaf of the shape trees.

#include <array>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/shape_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Shape_Burst : graph::Node {
    bool shape_active = false;
    NODES_TRANSFORM_BLOCK_FIELDS
    std::array<double, 3> shape_rotation{};       // of each shape, degrees
    std::array<double, 3> rotation_randomness{};  // deviation of that rotation, degrees
    fumorant_simulator::Burst_Shape_Type burst_shape_type{};
    bool shape_relative_thickness_on = false;
    double shape_relative_thickness = 0;  // %
    double shape_thickness = 0;           // m
    bool shape_relative_width_on = false;
    double shape_relative_width = 0;  // %
    double shape_width = 0;           // m
    graph::Min_Max_Float sphere_initial_radius{};
    double velocity_injection = 0;  // % of the growth's velocity
    graph::Integer element_count = 0;
    graph::Integer seed = 0;
    fumorant_simulator::Burst_Emission_Type burst_emission_type{};
    fumorant_simulator::Burst_Distribution_Shape distribution_shape{};
    double extend_x_axis = 0;
    double extend_y_axis = 0;
    double extend_z_axis = 0;
    fumorant_simulator::Burst_Size_Distribution_Type radius_distribution{};
    bool trigger = false;  // a change from false to true starts a single burst
    fumorant_simulator::Burst_Trigger_Order trigger_order{};
    double complete_burst_duration = 0;  // s
    double complete_burst_interval = 0;  // s
    graph::Min_Max_Float sphere_expansion_duration{};  // s
    graph::Min_Max_Float sphere_expansion_range{};     // %
    // Run state of the simulation setup, never saved.
    bool previous_trigger = false;
    double previous_time = 0;
    double last_trigger_time = 0;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Burst, shape_active, NODES_TRANSFORM_BLOCK_FIELD_NAMES, shape_rotation,
                           rotation_randomness, burst_shape_type, shape_relative_thickness_on,
                           shape_relative_thickness, shape_thickness, shape_relative_width_on, shape_relative_width,
                           shape_width, sphere_initial_radius, velocity_injection, element_count, seed,
                           burst_emission_type, distribution_shape, extend_x_axis, extend_y_axis, extend_z_axis,
                           radius_distribution, trigger, trigger_order, complete_burst_duration,
                           complete_burst_interval, sphere_expansion_duration, sphere_expansion_range,
                           previous_trigger, previous_time, last_trigger_time, transform, control_pin)
FUMO_FIELD_TAG(Node_Shape_Burst, "do_not_serialize", previous_trigger, previous_time, last_trigger_time)

extern graph::Node_Info shape_burst_node_info;
void init_shape_burst_node_info();

}  // namespace nodes
