#pragma once
// "Force: Noise": a random (by default curl) noise field that moves as a whole with its
// position and rotation.

#include "fumorant2/nodes/force_fields.h"

namespace nodes {

struct Node_Force_Noise : graph::Node {
    bool force_active = false;
    bool tether_shape = false;
    Volume_Particle_Mode mode{};
    std::array<double, 3> position{};
    std::array<double, 3> rotation{};
    bool parent_control = false;
    std::array<double, 3> position_offset{};
    std::array<double, 3> rotation_offset{};
    FUMO_FORCE_INHERIT_FIELDS
    double scale = 0;
    graph::Integer seed = 0;
    graph::Integer octaves = 0;
    double lacunarity = 0;
    double gain = 0;
    double amplitude = 0;
    std::array<double, 3> bias{};
    double animation_speed = 0;
    bool curl_noise = false;
    FUMO_FORCE_MASKING_FIELDS
    FUMO_FORCE_VISUAL_FIELDS
    double visual_voxels_per_arrow = 0;
    int64_t active_part = 0;  // the gizmo part in use; set by the viewport manipulators
    bool show_mask = false;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Noise, force_active, tether_shape, mode, position, rotation, parent_control,
                           position_offset, rotation_offset, position_inherit, rotation_inherit, scale_inherit, scale,
                           seed, octaves, lacunarity, gain, amplitude, bias, animation_speed, curl_noise,
                           FUMO_FORCE_MASKING_FIELD_NAMES, FUMO_FORCE_VISUAL_FIELD_NAMES, visual_voxels_per_arrow,
                           active_part, show_mask, transform, control_pin)

graph::Node_Info node_force_noise_info();

}  // namespace nodes
