#pragma once
// "Force: Vector Field": a velocity field loaded from an ".fga" file, placed in a box of
// the node's own size, position and rotation (the bounds stored in the file only inform).

#include <string>
#include <vector>

#include "fumorant2/nodes/force_fields.h"

namespace nodes {

struct Node_Force_Vector_Field : graph::Node {
    std::string filename;  // the loaded file; empty when none is
    FUMO_FORCE_ACTIVITY_AND_POSE_FIELDS
    double scale = 0;
    double strength = 0;  // percent of the stored vectors
    std::array<double, 3> size{};
    std::array<double, 3> num{};  // grid dimensions of the loaded field, whole numbers
    std::array<double, 3> min_bounds{};
    std::array<double, 3> max_bounds{};
    std::vector<std::array<float, 4>> vectors;
    int64_t vectors_hash = 0;
    double max_magnitude = 0;
    FUMO_FORCE_CHAOS_FIELDS
    FUMO_FORCE_MASKING_FIELDS
    FUMO_FORCE_VISUAL_FIELDS
    int64_t active_part = 0;  // the gizmo part in use; set by the viewport manipulators
    bool show_mask = false;
    Node_Transform transform{};
    graph::Input_Pin* control_pin = nullptr;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Force_Vector_Field, filename, FUMO_FORCE_ACTIVITY_AND_POSE_FIELD_NAMES, scale,
                           strength, size, num, min_bounds, max_bounds, vectors, vectors_hash, max_magnitude,
                           FUMO_FORCE_CHAOS_FIELD_NAMES, FUMO_FORCE_MASKING_FIELD_NAMES,
                           FUMO_FORCE_VISUAL_FIELD_NAMES, active_part, show_mask, transform, control_pin)

extern graph::Node_Info force_vector_field_node_info;  // complete once init_force_vector_field_node_info has run
void init_force_vector_field_node_info();

}  // namespace nodes
