#pragma once
// "Collider": the shapes linked to it made an obstacle for the fluid, the particles or
// both, optionally shown as a surface in the render.

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/nodes/volume_particle_mode.h"
#include "graph/node.h"

namespace nodes {

struct Node_Collider : graph::Node {
    Volume_Particle_Mode mode{};
    NODES_TRANSFORM_BLOCK_FIELDS
    double velocity_transfer = 0;  // % of the collider's motion passed to the fluid
    bool collider_active = false;
    bool do_collisions = false;
    bool ignore_collisions = false;  // bypass the collision, stay visible
    bool show_collider = false;
    bool collider_emit_light = false;
    bool shadow_caster = false;
    graph::Color_Rgb collider_albedo{};
    graph::Color_Rgb collider_emissive{};
    double collider_emissive_intensity = 0;
    Node_Transform transform{};
    Node_Transform previous_transform{};  // one simulation step earlier
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Collider, mode, NODES_TRANSFORM_BLOCK_FIELD_NAMES, velocity_transfer, collider_active,
                           do_collisions, ignore_collisions, show_collider, collider_emit_light, shadow_caster,
                           collider_albedo, collider_emissive, collider_emissive_intensity, transform,
                           previous_transform, control_pin)

extern graph::Node_Info collider_node_info;
void init_collider_node_info();

}  // namespace nodes
