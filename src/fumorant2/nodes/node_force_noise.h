#pragma once
// "Force: Noise": a random (by default curl) noise field that moves as a whole with its
// position and rotation.

#include "fumorant2/nodes/force_fields.h"

namespace nodes {

struct Node_Force_Noise : graph::Node {
    FUMO_FORCE_ACTIVITY_AND_POSE_FIELDS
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
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Noise, FUMO_FORCE_ACTIVITY_AND_POSE_FIELD_NAMES, scale,
                           seed, octaves, lacunarity, gain, amplitude, bias, animation_speed, curl_noise,
                           FUMO_FORCE_MASKING_FIELD_NAMES, FUMO_FORCE_VISUAL_FIELD_NAMES, visual_voxels_per_arrow,
                           active_part, show_mask, transform, control_pin)

extern graph::Node_Info force_noise_node_info;  // complete once init_force_noise_node_info has run
void init_force_noise_node_info();

}  // namespace nodes
