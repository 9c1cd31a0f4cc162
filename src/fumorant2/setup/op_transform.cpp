/*
 * Composes node transforms into frames for the simulator's distance ops. An Op_Transform holds a
 * current and a previous position and rotation. combine_op_transform places a node's transform
 * inside its parent frame, once for the current pose and once for the previous pose.
 * node_op_transform picks the node's type from a fixed list and returns the parent frame unchanged
 * for any other type. framed_distance_op copies a frame into a Distance_Op with unit scale.
 */
#include "fumorant2/setup/op_transform.h"

#include <numbers>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/setup/graph_queries.h"

namespace fumorant2 {

using fumorant_simulator::Distance_Op;

nodes::Quat node_rotation(const nodes::Node_Transform& transform) {
    // Node rotations are Euler angles in degrees and are converted to radians before the
    // quaternion is built.
    constexpr double to_radians = std::numbers::pi / 180.0;
    return nodes::quaternion_from_euler({float(transform.rotation[0] * to_radians),
                                         float(transform.rotation[1] * to_radians),
                                         float(transform.rotation[2] * to_radians)});
}

namespace {

std::array<float, 3> moved(const std::array<float, 3>& origin, const nodes::Quat& rot,
                           const std::array<double, 3>& offset) {
    const auto turned = nodes::rotate(rot, {float(offset[0]), float(offset[1]), float(offset[2])});
    // The offset is turned by the parent's rotation before it is added, so the child's position is
    // expressed along the parent's rotated axes.
    return {origin[0] + turned[0], origin[1] + turned[1], origin[2] + turned[2]};
}

// Nodes with a `previous_transform` use it for the previous pose; the others have none.
template <typename T>
bool combine_with(const graph::Node* node, const Op_Transform& parent, Op_Transform& out) {
    const T* typed = typed_node<T>(node);
    if (!typed) return false;
    // Decided at compile time. For a type without previous_transform, both poses use the current
    // transform, so its previous pose differs from the current one only through the parent.
    if constexpr (requires { typed->previous_transform; })
        out = combine_op_transform(parent, typed->transform, typed->previous_transform);
    else
        out = combine_op_transform(parent, typed->transform, typed->transform);
    return true;
}

std::array<float, 4> quat_array(const nodes::Quat& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

Op_Transform combine_op_transform(const Op_Transform& parent, const nodes::Node_Transform& current,
                                  const nodes::Node_Transform& previous) {
    Op_Transform out;
    out.pos = moved(parent.pos, parent.rot, current.position);
    // The parent's rotation comes first, so the node's own rotation acts within the parent's
    // frame.
    out.rot = nodes::multiply(parent.rot, node_rotation(current));
    out.previous_pos = moved(parent.previous_pos, parent.previous_rot, previous.position);
    out.previous_rot = nodes::multiply(parent.previous_rot, node_rotation(previous));
    return out;
}

Op_Transform node_op_transform(const Op_Transform& parent, const graph::Node* node) {
    Op_Transform out = parent;
    // A null node leaves the parent frame as it is.
    if (!node) return out;
    (void)(combine_with<nodes::Node_Emitter>(node, parent, out) ||
           combine_with<nodes::Node_Collider>(node, parent, out) ||
           combine_with<nodes::Node_Shape_Transform>(node, parent, out) ||
           combine_with<nodes::Node_Shape_Primitive>(node, parent, out) ||
           combine_with<nodes::Node_Particles_Emitter>(node, parent, out) ||
           combine_with<nodes::Node_Shape_Particles>(node, parent, out) ||
           combine_with<nodes::Node_Force_Point>(node, parent, out) ||
           combine_with<nodes::Node_Force_Line>(node, parent, out) ||
           combine_with<nodes::Node_Force_Toroidal>(node, parent, out) ||
           combine_with<nodes::Node_Force_Noise>(node, parent, out) ||
           combine_with<nodes::Node_Force_Vector_Field>(node, parent, out));
    // The || chain stops at the first type that matches. When none matches, out is still a copy of
    // the parent.
    return out;
}

Distance_Op identity_distance_op(int32_t type) {
    Distance_Op op{};
    // Identity quaternions in x, y, z, w order, the same order quat_array writes.
    op.rot = {0, 0, 0, 1};
    op.previous_rot = {0, 0, 0, 1};
    op.scale = 1;
    op.previous_scale = 1;
    op.type = type;
    return op;
}

Distance_Op framed_distance_op(const Op_Transform& frame, int32_t type) {
    Distance_Op op = identity_distance_op(type);
    op.rot = quat_array(frame.rot);
    op.pos = frame.pos;
    op.previous_rot = quat_array(frame.previous_rot);
    op.previous_pos = frame.previous_pos;
    return op;
}

}  // namespace fumorant2
