#pragma once
// What the viewport asks of a node of the simulation graph before it shows a gizmo or an
// icon for it: which transform gizmos its type offers, and the places in the scene where
// it takes effect (its instances: one per path from it to a consumer of its output).
//
// Angles are Euler degrees about x, then y, then z (Rz · Ry · Rx); quaternions are
// (x, y, z, w) and a · b applies b first.

#include <array>
#include <optional>
#include <cstdint>
#include <vector>

#include "graph/node.h"

namespace fumorant2 {

using Vec3d = std::array<double, 3>;

struct Quat_d {
    double x = 0, y = 0, z = 0, w = 1;
};

// Radians in, radians out; quaternion_to_euler undoes euler_to_quaternion while y lies
// strictly between -90 and 90 degrees.
Quat_d euler_to_quaternion(double x, double y, double z);
Vec3d quaternion_to_euler(const Quat_d& q);
Quat_d quaternion_multiply(const Quat_d& a, const Quat_d& b);
Vec3d quaternion_rotate(const Quat_d& q, const Vec3d& v);
// The quaternion of Euler angles in degrees.
Quat_d euler_degrees_to_quaternion(const Vec3d& degrees);

// The manipulator modes, as `Main_Ui::manipulator_mode` holds them.
inline constexpr int64_t MANIP_MOVE = 0, MANIP_ROTATE = 1, MANIP_SCALE = 2, MANIP_HIDDEN = 3;

// Whether nodes of the type offer the gizmo of the mode; never for MANIP_HIDDEN.
bool node_has_manip(graph::Type_Id type, int64_t mode);

// Where the node is (`which` 1: a light's target), how it is turned (Euler degrees) and
// both as one transform; none for a type that has no such value (the transform then
// holds the origin and no turn).
std::optional<Vec3d> get_node_position(const graph::Node* node, int64_t which);
std::optional<Vec3d> get_node_rotation(const graph::Node* node);
struct Node_World_Transform {
    Vec3d position{};
    Quat_d rotation{};
};
Node_World_Transform get_node_transform(const graph::Node* node);

// The base size of the node's transform gizmo; (1, 1, 1) for types without one.
Vec3d get_manip_size(const graph::Node* node);

// Moves the node so that it stands at `world` (`which` 1: a light's target). Under an
// Import node's control the offset from it is written instead of the position; nothing
// is written when that control cannot be undone (a singular matrix) or a value is not
// finite.
void set_node_position(graph::Node* node, const Vec3d& world, int64_t which);

// Turns the node to the world rotation `degrees` (Euler): a camera's pitch, roll and yaw
// in that order; under an Import node's control the offset from it. Types that do not
// turn (the lights, the point force, vorticles, the simulation) are left alone, and so is
// a node under a singular control or given a value that is not finite.
void set_node_rotation(graph::Node* node, const Vec3d& degrees);

// The node whose gizmos the viewport shows: the active node, unless the Simulation node
// keeps its shown field's gizmo (then that node, except over an active force that shows
// its own field).
graph::Node* get_manipulated_node(graph::Context* root);

// Entry i of both lists is instance i: a world position and a world rotation (Euler degrees).
struct Node_Instances {
    std::vector<Vec3d> positions;
    std::vector<Vec3d> rotations;
};

// Appends one instance per path from the node's first output to a consumer (an Import,
// Shape: Particles, Camera, Emitter, Particles Emitter or Collider; with `filter`, that
// node only) or to any other node that is not a shape, force or light (the identity
// instance, as for a force wired straight to the Simulation node). Switched-off nodes end
// a path; with `particle_emitters_only` a path through pass-on nodes only goes on into
// particle emitters. A path that comes back to a node it already passed ends there, so
// linked loops cannot recurse without end.
void collect_instances(graph::Node* node, Node_Instances* out, const graph::Node* filter,
                       bool particle_emitters_only);

}  // namespace fumorant2
