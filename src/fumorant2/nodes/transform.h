#pragma once
// Effective transforms of the nodes that stand in the scene, and the f32 arithmetic with
// which an Import node's transform takes one over: the controlling basis and translation
// and what a node's offsets become inside them.

#include <array>

#include "binser/names.h"
#include "fumorant2/simulator/types_enums.h"

namespace nodes {

struct Node_Transform {
    std::array<double, 3> position{};  // metres
    std::array<double, 3> rotation{};  // degrees about X, Y, Z; applied X first
};
FUMO_RECORD_FIELDS(Node_Transform, position, rotation)

// An Import node's own transform block.
struct Node_Import_Transform {
    std::array<double, 3> pivot{};
    std::array<double, 3> position{};
    std::array<double, 3> rotation{};  // degrees
    fumorant_simulator::Master_Scale master_scale = fumorant_simulator::Master_Scale::X_1;
    double scale = 100;  // percent
};
FUMO_RECORD_FIELDS(Node_Import_Transform, pivot, position, rotation, master_scale, scale)

using Vec3f = std::array<float, 3>;
using Mat3f = std::array<float, 9>;   // column by column
using Mat4f = std::array<float, 16>;  // column by column; column 3 holds the translation

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

float master_scale_factor(fumorant_simulator::Master_Scale scale);

Quat multiply(const Quat& a, const Quat& b);
Vec3f rotate(const Quat& q, const Vec3f& v);
Mat3f rotation_matrix(const Quat& q);
Quat quaternion_from_matrix(const Mat3f& m);

// Rz · Ry · Rx from angles in radians, built from half-angle quaternions.
Quat quaternion_from_euler(const Vec3f& radians);

// The X, Y, Z angles (radians) that rebuild m as Rz · Ry · Rx; a scaled m is not normalised.
Vec3f euler_angles(const Mat3f& m);

// Returns the uniform scale (s, s, s); the pivot is scaled, rotated and added to the
// translation, not subtracted.
Vec3f transform_parameters_to_matrix(const Node_Import_Transform& xf, Vec3f* translation, Quat* rotation);

struct Inherit_Switches {
    std::array<bool, 3> position{true, true, true};
    std::array<bool, 3> rotation{true, true, true};
    std::array<bool, 3> scale{true, true, true};
};

struct Control_Transform {
    Mat3f basis{};
    Vec3f translation{};
};

// The Import node's transform with the pin's animated pose (when there is one) applied
// inside it, after the inherit switches drop what the node does not take over.
Control_Transform control_transform(const Node_Import_Transform& xf, const Mat4f* pin_pose,
                                   const Inherit_Switches& inherit);

// The offset is expressed in the controlling space, so the basis scales it.
std::array<double, 3> controlled_position(const Control_Transform& control, const std::array<double, 3>& offset);

// Degrees about X, Y, Z of the basis turned by the rotation offset.
std::array<double, 3> controlled_rotation(const Mat3f& basis, const std::array<double, 3>& rotation_offset);

}  // namespace nodes
