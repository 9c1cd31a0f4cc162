#pragma once
// "Shape: Primitive": one analytic solid out of thirteen kinds, placed by its own
// transform. A leaf of the shape trees that emitters, colliders, masks and forces take.

#include <array>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/shape_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Shape_Primitive : graph::Node {
    bool shape_active = false;
    fumorant_simulator::Primitive_Emit_Type type{};
    NODES_TRANSFORM_BLOCK_FIELDS
    double previous_radius = 0;  // `sphere_radius` one simulated frame earlier
    double sphere_radius = 0;
    bool sphere_trace = false;
    double hemisphere_radius = 0;
    double spiral_radius = 0;
    double spiral_revolutions = 0;
    double spiral_height = 0;
    double spiral_pinching = 0;
    std::array<double, 3> box_size{};
    std::array<double, 3> rounded_box_size{};
    double rounded_box_bevel = 0;
    double capsule_radius = 0;  // shown as "Length"
    double capsule_length = 0;  // shown as "Radius"
    double torus_inner_radius = 0;
    double torus_outer_radius = 0;
    double cylinder_radius = 0;
    double cylinder_height = 0;
    double rounded_cylinder_radius = 0;
    double rounded_cylinder_height = 0;
    double rounded_cylinder_bevel = 0;
    double tube_radius = 0;
    double tube_height = 0;
    bool tube_cap_one = false;
    bool tube_cap_two = false;
    double tube_thickness = 0;
    double cone_radius_one = 0;
    double cone_radius_two = 0;
    double cone_height = 0;
    double rounded_cone_radius_one = 0;
    double rounded_cone_radius_two = 0;
    double rounded_cone_height = 0;
    std::array<double, 3> ellipsoid_radius{};
    Node_Transform transform{};
    // One simulation step before `transform`: the frame loop shifts it in, and the
    // look-ahead mirrors an animated position or rotation into it.
    Node_Transform previous_transform{};
    Node_Transform penultimate_transform{};
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Primitive, shape_active, type, NODES_TRANSFORM_BLOCK_FIELD_NAMES,
                           previous_radius, sphere_radius, sphere_trace, hemisphere_radius, spiral_radius,
                           spiral_revolutions, spiral_height, spiral_pinching, box_size, rounded_box_size,
                           rounded_box_bevel, capsule_radius, capsule_length, torus_inner_radius, torus_outer_radius,
                           cylinder_radius, cylinder_height, rounded_cylinder_radius, rounded_cylinder_height,
                           rounded_cylinder_bevel, tube_radius, tube_height, tube_cap_one, tube_cap_two,
                           tube_thickness, cone_radius_one, cone_radius_two, cone_height, rounded_cone_radius_one,
                           rounded_cone_radius_two, rounded_cone_height, ellipsoid_radius, transform,
                           previous_transform, penultimate_transform, control_pin)

// The type's description; empty until the start-up initialiser builds it.
extern graph::Node_Info shape_primitive_node_info;
void init_shape_primitive_node_info();

}  // namespace nodes
