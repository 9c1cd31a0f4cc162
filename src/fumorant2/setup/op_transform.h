#pragma once
// The frame a shape tree hands down from a container to its shapes: the current pose and
// the pose one simulation step earlier, so moving shapes get a velocity.

#include <array>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/gpu_records.h"
#include "graph/node.h"

namespace fumorant2 {

struct Op_Transform {
    std::array<float, 3> pos{};
    nodes::Quat rot{};
    std::array<float, 3> previous_pos{};
    nodes::Quat previous_rot{};
};

// The rotation of a node transform: Euler degrees about X, Y and Z, composed Z·Y·X.
nodes::Quat node_rotation(const nodes::Node_Transform& transform);

// The parent frame followed by a node transform: the node's position is turned by the
// parent's rotation and added to the parent's position.
Op_Transform combine_op_transform(const Op_Transform& parent, const nodes::Node_Transform& current,
                                  const nodes::Node_Transform& previous);

// The frame below `node`: node types that stand in the scene add their own transform;
// every other type passes the parent's through.
Op_Transform node_op_transform(const Op_Transform& parent, const graph::Node* node);

// The record blends, modifiers, unions and meshes use: no frame, unit scale.
fumorant_simulator::Distance_Op identity_distance_op(int32_t type);

// A record at the frame: current and previous pose, unit scale.
fumorant_simulator::Distance_Op framed_distance_op(const Op_Transform& frame, int32_t type);

}  // namespace fumorant2
