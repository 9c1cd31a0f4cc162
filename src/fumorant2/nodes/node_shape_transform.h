#pragma once
// "Shape: Transform": the shapes linked to it moved and turned, and united when there are
// several.

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "graph/node.h"

namespace nodes {

struct Node_Shape_Transform : graph::Node {
    bool shape_active = false;
    NODES_TRANSFORM_BLOCK_FIELDS
    Node_Transform transform{};
    Node_Transform previous_transform{};  // one simulated frame earlier
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Transform, shape_active, NODES_TRANSFORM_BLOCK_FIELD_NAMES, transform,
                           previous_transform, control_pin)

extern graph::Node_Info shape_transform_node_info;
void init_shape_transform_node_info();

}  // namespace nodes
