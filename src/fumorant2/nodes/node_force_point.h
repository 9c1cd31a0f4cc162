/*
 * Declares the point force's record. The activity and pose fields are spelled out one by one: a
 * position, an offset and inherit switches, but no rotation value. The shared falloff, chaos,
 * masking and visual field groups follow. FUMO_DERIVED_RECORD_FIELDS then repeats every member
 * name in declaration order.
 */
#pragma once
// "Force: Point": pushes away from or pulls towards a point, and can add pressure.

#include "fumorant2/nodes/force_fields.h"

namespace nodes {

struct Node_Force_Point : graph::Node {
    bool force_active = false;
    bool tether_shape = false;
    Volume_Particle_Mode mode{};
    std::array<double, 3> position{};
    bool parent_control = false;
    std::array<double, 3> position_offset{};
    std::array<bool, 3> position_inherit{};
    std::array<bool, 3> rotation_inherit{};
    std::array<bool, 3> scale_inherit{};
    double repel_strength = 0;
    double divergence_rate = 0;
    FUMO_FORCE_FALLOFF_FIELDS
    FUMO_FORCE_CHAOS_FIELDS
    FUMO_FORCE_MASKING_FIELDS
    bool show_mask = false;
    FUMO_FORCE_VISUAL_FIELDS
    double visual_voxels_per_arrow = 0;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
// A member added to the struct needs its name added here too, in the same position; otherwise the
// macro is never given it.
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Point, force_active, tether_shape, mode, position, parent_control,
                           position_offset, position_inherit, rotation_inherit, scale_inherit, repel_strength,
                           divergence_rate, FUMO_FORCE_FALLOFF_FIELD_NAMES, FUMO_FORCE_CHAOS_FIELD_NAMES,
                           FUMO_FORCE_MASKING_FIELD_NAMES, show_mask, FUMO_FORCE_VISUAL_FIELD_NAMES,
                           visual_voxels_per_arrow, transform, control_pin)

extern graph::Node_Info force_point_node_info;  // complete once init_force_point_node_info has run
// Must run before force_point_node_info is used.
void init_force_point_node_info();

}  // namespace nodes
