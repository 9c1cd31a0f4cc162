/*
 * Reads and writes the placement of graph nodes for the viewport's gizmos, and lists every place a
 * node ends up in the world. Getters and setters dispatch on the exact node type. Lights and the
 * camera hold their own fields, and Import nodes hold their current transform. The types accepted
 * by with_transform_node hold a `transform`, which the setters write as an offset through the
 * inverse of a controlling Import node's basis when one exists. collect_instances walks downstream
 * from a node's first output, composing each pass-through node's transform until it reaches a
 * consumer. The Euler helpers take and give radians, while the degree wrapper takes degrees.
 */
#include "fumorant2/manip_util/node_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <type_traits>

#include "fumorant2/manip_util/node_cast.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/transform_control.h"
#include "graph/walks.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;
using graph::Type_Id;

// 180/π, which turns radian Euler angles into the degrees the nodes store.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Calls f(node as its type) for the types placed by their `transform`, whose position an
// Import node can control; false for any other type. Keeps the node's constness.
template <typename N, typename F>
bool with_transform_node(N* node, F&& f) {
    // Each try compares the exact type id, and the || chain stops at the first match, so f runs at
    // most once.
    const auto try_type = [&]<typename T>(T*) {
        if (node->info->type != type_id_of<T>) return false;
        using Typed = std::conditional_t<std::is_const_v<N>, const T, T>;
        f(static_cast<Typed*>(node));
        return true;
    };
    using namespace nodes;
    return try_type((Node_Force_Point*)nullptr) || try_type((Node_Force_Line*)nullptr) ||
           try_type((Node_Force_Toroidal*)nullptr) || try_type((Node_Force_Noise*)nullptr) ||
           try_type((Node_Force_Vector_Field*)nullptr) || try_type((Node_Force_Vorticles*)nullptr) ||
           try_type((Node_Emitter*)nullptr) || try_type((Node_Particles_Emitter*)nullptr) ||
           try_type((Node_Shape_Particles*)nullptr) || try_type((Node_Shape_Primitive*)nullptr) ||
           try_type((Node_Shape_Burst*)nullptr) || try_type((Node_Shape_Transform*)nullptr) ||
           try_type((Node_Collider*)nullptr) || try_type((Node_Simulation*)nullptr);
}

// The inverse of a 3 × 3 matrix (column by column) from its cofactors, in single precision;
// none when it is singular.
std::optional<nodes::Mat3f> inverse(const nodes::Mat3f& m) {
    // Element (row, column) sits at 3 × column + row.
    const auto at = [&](int row, int column) { return m[size_t(3 * column + row)]; };
    const float c00 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    const float c01 = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    const float c02 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    // The determinant, expanded along row 0.
    const float det = at(0, 0) * c00 + at(0, 1) * c01 + at(0, 2) * c02;
    // Written as a negated >= so that a NaN determinant is rejected too. Example: a uniform scale
    // of 2 has determinant 8, and each diagonal entry of the result is 4 / 8 = 0.5.
    if (!(std::abs(det) >= 1e-12f)) return std::nullopt;
    const float k = 1.0f / det;
    nodes::Mat3f r{};
    // Each entry is the cofactor of the transposed position divided by the determinant: c01, the
    // cofactor of (0, 1), lands at (1, 0).
    const auto set = [&](int row, int column, float v) { r[size_t(3 * column + row)] = v * k; };
    set(0, 0, c00);
    set(1, 0, c01);
    set(2, 0, c02);
    set(0, 1, at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2));
    set(1, 1, at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0));
    set(2, 1, at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1));
    set(0, 2, at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1));
    set(1, 2, at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2));
    set(2, 2, at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0));
    return r;
}

bool finite(const Vec3d& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A position relative to the controlling Import node, or the plain position.
template <typename T>
void set_controlled_position(T* node, const Vec3d& world) {
    // Without a control, the world position goes straight into `position`.
    const auto control = nodes::get_control_transform(node);
    if (!control) {
        node->position = world;
        return;
    }
    const auto inv = inverse(control->basis);
    // A singular basis leaves the node unchanged.
    if (!inv) return;
    const nodes::Mat3f& a = *inv;
    const float d[3] = {float(world[0]) - control->translation[0], float(world[1]) - control->translation[1],
                        float(world[2]) - control->translation[2]};
    Vec3d offset{};
    // offset = basis⁻¹ × (world − translation), in single precision. Example: a basis of 2 ×
    // identity, translation (1, 0, 0) and world (5, 0, 0) give d (4, 0, 0) and offset (2, 0, 0).
    for (size_t row = 0; row < 3; ++row) offset[row] = double(a[row] * d[0] + a[3 + row] * d[1] + a[6 + row] * d[2]);
    // A non-finite result is dropped, so the old offset stays.
    if (finite(offset)) node->position_offset = offset;
}

// A rotation relative to the controlling Import node, or the plain rotation: the offset
// is the one that the control's basis turns into the wanted world rotation.
template <typename T>
void set_controlled_rotation(T* node, const Vec3d& degrees) {
    const auto control = nodes::get_control_transform(node);
    if (!control) {
        node->rotation = degrees;
        return;
    }
    const auto inv = inverse(control->basis);
    if (!inv) return;
    // Writes `rotation_offset`, never `rotation`, while a control exists; a singular basis or a
    // non-finite result leaves the node unchanged.
    const Vec3d offset = nodes::controlled_rotation(*inv, degrees);
    if (finite(offset)) node->rotation_offset = offset;
}

bool is_shown_force(const graph::Node* node) {
    using namespace nodes;
    if (!graph::node_enabled(*node)) return false;
    // Vorticles check `vorticles_active` and the other forces `force_active`; both also need the
    // preview enabled. Any other type, or a disabled node, gives false.
    if (const auto* n = as<Node_Force_Vorticles>(node)) return n->visual_enable && n->vorticles_active;
    bool shown = false;
    const auto check = [&](const auto* n) { shown = n->visual_enable && n->force_active; };
    if (const auto* n = as<Node_Force_Point>(node)) check(n);
    if (const auto* n = as<Node_Force_Line>(node)) check(n);
    if (const auto* n = as<Node_Force_Toroidal>(node)) check(n);
    if (const auto* n = as<Node_Force_Noise>(node)) check(n);
    if (const auto* n = as<Node_Force_Vector_Field>(node)) check(n);
    return shown;
}

Vec3d add(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// A consumer ends its branch of the walk and records a place.
bool is_consumer(Type_Id type) {
    using namespace nodes;
    return is_one_of<Node_Import, Node_Shape_Particles, Node_Camera, Node_Emitter, Node_Particles_Emitter,
                     Node_Collider>(type);
}

// These types forward the accumulated placement through their first output.
bool passes_on(Type_Id type) {
    using namespace nodes;
    return is_one_of<Node_Shape_Primitive, Node_Shape_Burst, Node_Shape_Blend, Node_Shape_Modifier,
                     Node_Shape_Transform, Node_Force_Point, Node_Force_Line, Node_Force_Toroidal, Node_Force_Noise,
                     Node_Force_Vector_Field, Node_Force_Vorticles, Node_Light_Point, Node_Light_Ambient,
                     Node_Light_Directional, Node_Light_Spot>(type);
}

// The real pins linked to the node's first output; none when no link leads anywhere.
std::vector<graph::Pin*> first_output_targets(const graph::Node* node) {
    if (node->outputs.empty()) return {};
    graph::Pin* output = node->outputs[0];
    // Targets are returned only if at least one raw link resolves through pass-through pins;
    // otherwise the output counts as unlinked.
    const bool resolves = std::any_of(output->raw_links.begin(), output->raw_links.end(), [](graph::Pin* link) {
        return graph::resolve_passthrough_pin(link, false) != nullptr;
    });
    return resolves ? graph::linked_real_pins(output) : std::vector<graph::Pin*>{};
}

struct Walk {
    Node_Instances* out;
    // When set, only a consumer equal to this node is recorded.
    const graph::Node* filter;
    // When true, the walk steps only into Particles_Emitter nodes.
    bool particle_emitters_only;
    std::vector<const graph::Node*> path;  // the nodes between the start and here
};

void recurse(Walk& walk, graph::Node* node, const Node_World_Transform& t) {
    // A switched-off node ends its branch without a place.
    if (!node->on) return;
    // A node already on the current path ends the branch, so cycles terminate; the start node is
    // on the path from the outset.
    if (std::find(walk.path.begin(), walk.path.end(), node) != walk.path.end()) return;
    const Type_Id type = node->info->type;
    if (is_consumer(type)) {
        // The filter applies only at consumers; pass-through nodes are walked regardless of it.
        if (walk.filter != nullptr && node != walk.filter) return;
        const Node_World_Transform n = get_node_transform(node);
        // The accumulated rotation applies first, then the consumer's own; the result is converted
        // from radians to degrees below.
        const Vec3d euler = quaternion_to_euler(quaternion_multiply(n.rotation, t.rotation));
        // Example: Shape → Shape_Transform at (0, 2, 0) turned 90° about z → emitter at (1, 0, 0)
        // gives (0, 2, 0) + (0, 1, 0) = (0, 3, 0).
        walk.out->positions.push_back(add(t.position, quaternion_rotate(t.rotation, n.position)));
        walk.out->rotations.push_back(
            {euler[0] * DEGREES_PER_RADIAN, euler[1] * DEGREES_PER_RADIAN, euler[2] * DEGREES_PER_RADIAN});
        return;
    }
    if (!passes_on(type)) {
        // A type that neither consumes nor passes on still records a place, with a default
        // position and rotation.
        walk.out->positions.push_back({});
        walk.out->rotations.push_back({});
        return;
    }
    const std::vector<graph::Pin*> targets = first_output_targets(node);
    // A pass-through node with no resolving link adds nothing.
    if (targets.empty()) return;
    const Node_World_Transform n = get_node_transform(node);
    // The parent's position is carried into this node's frame; its rotation applies last.
    const Node_World_Transform next{add(n.position, quaternion_rotate(n.rotation, t.position)),
                              quaternion_multiply(t.rotation, n.rotation)};
    // Pushed for the recursion and popped afterwards, so sibling branches may visit the same node;
    // only the current path is guarded.
    walk.path.push_back(node);
    for (graph::Pin* pin : targets)
        if (!walk.particle_emitters_only || pin->parent->info->type == type_id_of<nodes::Node_Particles_Emitter>)
            recurse(walk, pin->parent, next);
    walk.path.pop_back();
}

}  // namespace

// Takes radians. The product qz·qy·qx turns about x first, then about y, then about z.
Quat_d euler_to_quaternion(double x, double y, double z) {
    const Quat_d qx{std::sin(x / 2), 0, 0, std::cos(x / 2)};
    const Quat_d qy{0, std::sin(y / 2), 0, std::cos(y / 2)};
    const Quat_d qz{0, 0, std::sin(z / 2), std::cos(z / 2)};
    return quaternion_multiply(qz, quaternion_multiply(qy, qx));
}

Quat_d euler_degrees_to_quaternion(const Vec3d& degrees) {
    return euler_to_quaternion(degrees[0] / DEGREES_PER_RADIAN, degrees[1] / DEGREES_PER_RADIAN,
                               degrees[2] / DEGREES_PER_RADIAN);
}

// Builds the rotation matrix of q and extracts z, then y, then x, in radians. z and x lie in (−π,
// π], and y lies in [−π/2, π/2] because the second atan2 argument is never negative.
Vec3d quaternion_to_euler(const Quat_d& q) {
    const double m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m01 = 2 * (q.x * q.y - q.z * q.w);
    const double m02 = 2 * (q.x * q.z + q.y * q.w), m10 = 2 * (q.x * q.y + q.z * q.w);
    const double m11 = 1 - 2 * (q.x * q.x + q.z * q.z), m12 = 2 * (q.y * q.z - q.x * q.w);
    const double m20 = 2 * (q.x * q.z - q.y * q.w), m21 = 2 * (q.y * q.z + q.x * q.w);
    const double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const double z = std::atan2(m10, m00);
    const double y = std::atan2(-m20, std::sqrt(m21 * m21 + m22 * m22));
    const double x = std::atan2(std::sin(z) * m02 - std::cos(z) * m12, std::cos(z) * m11 - std::sin(z) * m01);
    return {x, y, z};
}

// The Hamilton product a·b: for unit quaternions, rotating by the result rotates by b first, then
// by a. The components come in x, y, z, w order.
Quat_d quaternion_multiply(const Quat_d& a, const Quat_d& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit quaternion; the formula does not normalise.
Vec3d quaternion_rotate(const Quat_d& q, const Vec3d& v) {
    // v + 2w(u × v) + 2u × (u × v), u the vector part.
    const Vec3d u{q.x, q.y, q.z};
    const auto cross = [](const Vec3d& a, const Vec3d& b) {
        return Vec3d{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const Vec3d uv = cross(u, v), uuv = cross(u, uv);
    return {v[0] + 2 * (q.w * uv[0] + uuv[0]), v[1] + 2 * (q.w * uv[1] + uuv[1]), v[2] + 2 * (q.w * uv[2] + uuv[2])};
}

bool node_has_manip(Type_Id type, int64_t mode) {
    using namespace nodes;
    // Three nested sets: every type with a scale gizmo also rotates and moves, and every type that
    // rotates also moves. Example: a Camera has move and rotate gizmos but no scale one; an
    // unknown mode gives none.
    const bool all_three = is_one_of<Node_Import, Node_Shape_Particles, Node_Shape_Primitive, Node_Force_Noise>(type);
    const bool move_and_rotate =
        all_three || is_one_of<Node_Force_Vector_Field, Node_Particles_Emitter, Node_Light_Directional, Node_Camera,
                               Node_Force_Line, Node_Collider, Node_Force_Toroidal, Node_Emitter,
                               Node_Shape_Transform, Node_Shape_Burst, Node_Light_Spot>(type);
    const bool move = move_and_rotate || is_one_of<Node_Force_Vorticles, Node_Simulation, Node_Light_Ambient,
                                                   Node_Light_Point, Node_Force_Point>(type);
    switch (mode) {
        case MANIP_MOVE: return move;
        case MANIP_ROTATE: return move_and_rotate;
        case MANIP_SCALE: return all_three;
        default: return false;
    }
}

void collect_instances(graph::Node* node, Node_Instances* out, const graph::Node* filter,
                       bool particle_emitters_only) {
    // The start node seeds the path, so a link back to it ends the walk. Its own transform is not
    // folded in: the walk begins from a default Node_World_Transform.
    Walk walk{out, filter, particle_emitters_only, {node}};
    for (graph::Pin* pin : first_output_targets(node)) recurse(walk, pin->parent, Node_World_Transform{});
}

std::optional<Vec3d> get_node_position(const graph::Node* node, int64_t which) {
    using namespace nodes;
    // Only directional and spot lights have a second point: which = 1 picks the target, and any
    // other value picks the source.
    if (const auto* n = as<Node_Light_Point>(node)) return n->light_position;
    if (const auto* n = as<Node_Light_Ambient>(node)) return n->ambient_position;
    if (const auto* n = as<Node_Light_Directional>(node))
        return which == 1 ? n->light_target_position : n->light_source_position;
    if (const auto* n = as<Node_Light_Spot>(node)) return which == 1 ? n->light_target_position : n->light_position;
    if (const auto* n = as<Node_Camera>(node)) return n->position;
    if (const auto* n = as<Node_Import>(node)) return n->curr_xform.position;
    // A type that is in no list gives no position.
    std::optional<Vec3d> position;
    with_transform_node(node, [&](const auto* n) { position = n->transform.position; });
    return position;
}

std::optional<Vec3d> get_node_rotation(const graph::Node* node) {
    using namespace nodes;
    // The camera's angles are packed as x = pitch, y = roll, z = yaw.
    if (const auto* n = as<Node_Camera>(node)) return Vec3d{n->pitch, n->roll, n->yaw};
    if (const auto* n = as<Node_Import>(node)) return n->curr_xform.rotation;
    // The lights, the point force, vorticles and the simulation do not turn.
    if (is_one_of<Node_Force_Point, Node_Force_Vorticles, Node_Simulation>(node->info->type)) return std::nullopt;
    std::optional<Vec3d> rotation;
    with_transform_node(node, [&](const auto* n) { rotation = n->transform.rotation; });
    return rotation;
}

Node_World_Transform get_node_transform(const graph::Node* node) {
    const std::optional<Vec3d> rotation = get_node_rotation(node);
    // A missing position becomes zero and a missing rotation a default Quat_d.
    return {get_node_position(node, 0).value_or(Vec3d{}),
            rotation ? euler_degrees_to_quaternion(*rotation) : Quat_d{}};
}

Vec3d get_manip_size(const graph::Node* node) {
    using namespace nodes;
    using T = fumorant_simulator::Primitive_Emit_Type;
    const auto same = [](double v) { return Vec3d{v, v, v}; };
    // Vector field, noise and Import nodes scale uniformly; other non-primitive nodes report 1.
    if (const auto* n = as<Node_Force_Vector_Field>(node)) return same(n->scale);
    if (const auto* n = as<Node_Force_Noise>(node)) return same(n->scale);
    if (const auto* n = as<Node_Import>(node)) return same(n->curr_xform.scale);
    const auto* p = as<Node_Shape_Primitive>(node);
    if (p == nullptr) return same(1);
    switch (p->type) {
        case T::Sphere: return same(p->sphere_radius);
        case T::Box: return p->box_size;
        case T::Rounded_Box: return p->rounded_box_size;
        case T::Torus: return same(p->torus_outer_radius);
        // Cylinder-like shapes report the radius on x and y and the height on z; cones report
        // their height on every axis.
        case T::Cylinder: return {p->cylinder_radius, p->cylinder_radius, p->cylinder_height};
        case T::Rounded_Cylinder:
            return {p->rounded_cylinder_radius, p->rounded_cylinder_radius, p->rounded_cylinder_height};
        case T::Tube: return {p->tube_radius, p->tube_radius, p->tube_height};
        case T::Cone: return same(p->cone_height);
        case T::Rounded_Cone: return same(p->rounded_cone_height);
        case T::Hemisphere: return same(p->hemisphere_radius);
        case T::Spiral: return same(p->spiral_radius);
        // Types not listed, such as capsule and ellipsoid, report 1.
        default: return same(1);
    }
}

void set_node_position(graph::Node* node, const Vec3d& world, int64_t which) {
    using namespace nodes;
    // Non-finite input is ignored, and a node whose type is in no list is left as it is.
    if (!finite(world)) return;
    if (auto* n = as<Node_Light_Point>(node)) n->light_position = world;
    else if (auto* n = as<Node_Light_Ambient>(node)) n->ambient_position = world;
    else if (auto* n = as<Node_Camera>(node)) n->exposed.position = world;
    else if (auto* n = as<Node_Import>(node)) n->curr_xform.position = world;
    else if (auto* n = as<Node_Light_Directional>(node))
        (which == 1 ? n->light_target_position : n->light_source_position) = world;
    else if (auto* n = as<Node_Light_Spot>(node))
        (which == 1 ? n->light_target_position : n->light_position) = world;
    else with_transform_node(node, [&](auto* n) { set_controlled_position(n, world); });
}

void set_node_rotation(graph::Node* node, const Vec3d& degrees) {
    using namespace nodes;
    // Non-finite angles are ignored, as are the point force, vorticles and simulation.
    if (!finite(degrees)) return;
    if (auto* n = as<Node_Camera>(node)) {
        n->exposed.pitch = degrees[0];
        n->exposed.roll = degrees[1];
        n->exposed.yaw = degrees[2];
    } else if (auto* n = as<Node_Import>(node)) {
        n->curr_xform.rotation = degrees;
    } else if (!is_one_of<Node_Force_Point, Node_Force_Vorticles, Node_Simulation>(node->info->type)) {
        with_transform_node(node, [&](auto* n) {
            // For types without a `rotation_offset` member this compiles to nothing, so a rotate
            // drag leaves them untouched.
            if constexpr (requires { n->rotation_offset; }) set_controlled_rotation(n, degrees);
        });
    }
}

graph::Node* get_manipulated_node(graph::Context* root) {
    graph::Node* active = graph::find_node_by_id(root, root->active_node_id);
    auto* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(root);
    // With no simulation node, or unless its preview is enabled with a persistent gizmo, the
    // active node is returned, which may be null.
    if (sim == nullptr || !sim->visual_enable || !sim->persistent_gizmo) return active;
    // Otherwise the simulation's gizmo wins unless the active node is a force showing its own
    // preview: an active light, or no active node, gives the simulation node.
    return active != nullptr && is_shown_force(active) ? active : sim;
}

}  // namespace fumorant2
