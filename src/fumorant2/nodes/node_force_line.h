#pragma once
// "Force: Line": pushes along, twists around and repels from a line, infinite or limited
// to a segment.

#include "fumorant2/nodes/force_fields.h"

namespace nodes {

struct Node_Force_Line : graph::Node {
    FUMO_FORCE_ACTIVITY_AND_POSE_FIELDS
    double push_strength = 0;
    double twist_strength = 0;
    double repel_strength = 0;
    double divergence_rate = 0;
    FUMO_FORCE_FALLOFF_FIELDS
    bool use_segment = false;
    double segment_length = 0;
    FUMO_FORCE_CHAOS_FIELDS
    FUMO_FORCE_MASKING_FIELDS
    bool show_mask = false;
    FUMO_FORCE_VISUAL_FIELDS
    double visual_voxels_per_arrow = 0;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Line, FUMO_FORCE_ACTIVITY_AND_POSE_FIELD_NAMES,
                           push_strength, twist_strength, repel_strength, divergence_rate,
                           FUMO_FORCE_FALLOFF_FIELD_NAMES, use_segment, segment_length, FUMO_FORCE_CHAOS_FIELD_NAMES,
                           FUMO_FORCE_MASKING_FIELD_NAMES, show_mask, FUMO_FORCE_VISUAL_FIELD_NAMES,
                           visual_voxels_per_arrow, transform, control_pin)

extern graph::Node_Info force_line_node_info;  // complete once init_force_line_node_info has run
void init_force_line_node_info();

}  // namespace nodes
