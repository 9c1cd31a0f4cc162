/*
 * Declares the settings record for the vorticle force node. It holds on/off and view flags, a seed
 * and count, min/max pairs for size, spin speed, push speed and lifetime, spawn-shape and
 * orientation choices, and display fields, plus a transform and an optional control input pin. The
 * struct holds values and declares no methods. The record-field list after it names each member in
 * the order it is declared. The node's shared description is filled by a separate init call.
 */
#pragma once
// "Force: Vorticles": spawns short-lived points that the fluid carries and at which the
// simulation injects twist and push; the population itself lives in the simulation step.

#include "fumorant2/nodes/force_fields.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/types_enums.h"

namespace nodes {

// Has no methods of its own. The rows and callbacks that act on these values belong to
// force_vorticles_node_info.
struct Node_Force_Vorticles : graph::Node {
    bool vorticles_active = false;
    Volume_Particle_Mode mode{};
    bool vorticles_view = false;
    NODES_TRANSFORM_BLOCK_FIELDS
    double vorticles_seed = 0;   // whole number
    double vorticles_count = 0;  // whole number
    // The first of four min/max pairs: size, spin velocity, push velocity and life.
    // vorticles_size_spreading, of type Vorticles_Min_Max_Use, is stored further down.
    double vorticles_min_size = 0;  // voxels
    double vorticles_max_size = 0;
    double vorticles_ramp = 0;
    double vorticles_min_velocity = 0;
    double vorticles_max_velocity = 0;
    double vorticles_min_push_velocity = 0;
    double vorticles_max_push_velocity = 0;
    double vorticles_min_life = 0;  // seconds
    double vorticles_max_life = 0;
    double vorticles_advection = 0;  // percent
    double vorticles_damping = 0;    // percent
    // The box, sphere, line and spiral dimensions below are all stored whatever this type is set
    // to, so switching the type keeps the values entered for the other shapes.
    fumorant_simulator::Vorticles_Position_Type vorticles_spawn_position_type{};
    // Three separate extents, unlike the single radius and length fields that follow.
    std::array<double, 3> vorticles_box_size{};
    double vorticles_sphere_radius = 0;
    double vorticles_line_length = 0;
    double vorticles_spiral_radius = 0;
    double vorticles_spiral_revolutions = 0;
    double vorticles_spiral_height = 0;
    double vorticles_spiral_pinching = 0;
    bool vorticles_surface = false;
    fumorant_simulator::Vorticles_Orientation_Type vorticles_spawn_rotation_type{};
    // A fixed three-component orientation, stored next to the orientation type and axis enums.
    std::array<double, 3> vorticles_orientation_const{};
    fumorant_simulator::Vorticles_Orientation_Axis vorticles_spawn_rotation_axis{};
    bool vorticles_invert_rotation_axis = false;
    bool vorticles_randomize_rotation_axis = false;
    std::array<double, 3> vorticles_randomize_position{};
    double vorticles_randomize_orientation = 0;
    fumorant_simulator::Vorticles_Min_Max_Use vorticles_size_spreading{};
    FUMO_FORCE_VISUAL_FIELDS
    double visual_voxels_per_arrow = 0;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
// Keep this list in step with the struct. It names every member in declaration order, with the
// transform and visual field groups given by their matching name macros.
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Vorticles, vorticles_active, mode, vorticles_view,
                           NODES_TRANSFORM_BLOCK_FIELD_NAMES, vorticles_seed, vorticles_count, vorticles_min_size,
                           vorticles_max_size, vorticles_ramp, vorticles_min_velocity, vorticles_max_velocity,
                           vorticles_min_push_velocity, vorticles_max_push_velocity, vorticles_min_life,
                           vorticles_max_life, vorticles_advection, vorticles_damping, vorticles_spawn_position_type,
                           vorticles_box_size, vorticles_sphere_radius, vorticles_line_length,
                           vorticles_spiral_radius, vorticles_spiral_revolutions, vorticles_spiral_height,
                           vorticles_spiral_pinching, vorticles_surface, vorticles_spawn_rotation_type,
                           vorticles_orientation_const, vorticles_spawn_rotation_axis,
                           vorticles_invert_rotation_axis, vorticles_randomize_rotation_axis,
                           vorticles_randomize_position, vorticles_randomize_orientation, vorticles_size_spreading,
                           FUMO_FORCE_VISUAL_FIELD_NAMES, visual_voxels_per_arrow, transform, control_pin)

extern graph::Node_Info force_vorticles_node_info;  // complete once init_force_vorticles_node_info has run
void init_force_vorticles_node_info();

}  // namespace nodes
