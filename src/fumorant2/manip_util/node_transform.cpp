#include "fumorant2/manip_util/node_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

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
#include "graph/pin.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;
using graph::Type_Id;

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

template <typename... T>
bool is_one_of(Type_Id type) {
    return ((type == type_id_of<T>) || ...);
}

template <typename T>
const T* as(const graph::Node* node) {
    return node->info->type == type_id_of<T> ? static_cast<const T*>(node) : nullptr;
}

// The types whose world place is the position of their `transform`.
template <typename F>
bool with_transform(const graph::Node* node, F&& f) {
    const auto try_type = [&]<typename T>(const T*) {
        if (const T* typed = as<T>(node)) {
            f(typed->transform);
            return true;
        }
        return false;
    };
    return try_type((nodes::Node_Force_Point*)nullptr) || try_type((nodes::Node_Force_Line*)nullptr) ||
           try_type((nodes::Node_Force_Toroidal*)nullptr) || try_type((nodes::Node_Force_Noise*)nullptr) ||
           try_type((nodes::Node_Force_Vector_Field*)nullptr) || try_type((nodes::Node_Force_Vorticles*)nullptr) ||
           try_type((nodes::Node_Emitter*)nullptr) || try_type((nodes::Node_Particles_Emitter*)nullptr) ||
           try_type((nodes::Node_Shape_Particles*)nullptr) || try_type((nodes::Node_Shape_Primitive*)nullptr) ||
           try_type((nodes::Node_Shape_Burst*)nullptr) || try_type((nodes::Node_Shape_Transform*)nullptr) ||
           try_type((nodes::Node_Collider*)nullptr) || try_type((nodes::Node_Simulation*)nullptr);
}

std::optional<Vec3d> node_position(const graph::Node* node) {
    if (const auto* n = as<nodes::Node_Light_Point>(node)) return n->light_position;
    if (const auto* n = as<nodes::Node_Light_Ambient>(node)) return n->ambient_position;
    if (const auto* n = as<nodes::Node_Light_Directional>(node)) return n->light_source_position;
    if (const auto* n = as<nodes::Node_Light_Spot>(node)) return n->light_position;
    if (const auto* n = as<nodes::Node_Camera>(node)) return n->position;
    if (const auto* n = as<nodes::Node_Import>(node)) return n->curr_xform.position;
    std::optional<Vec3d> position;
    with_transform(node, [&](const nodes::Node_Transform& t) { position = t.position; });
    return position;
}

std::optional<Vec3d> node_rotation(const graph::Node* node) {
    if (const auto* n = as<nodes::Node_Camera>(node)) return Vec3d{n->pitch, n->roll, n->yaw};
    if (const auto* n = as<nodes::Node_Import>(node)) return n->curr_xform.rotation;
    // The lights, the point force, vorticles and the simulation do not turn.
    if (is_one_of<nodes::Node_Force_Point, nodes::Node_Force_Vorticles, nodes::Node_Simulation>(node->info->type))
        return std::nullopt;
    std::optional<Vec3d> rotation;
    with_transform(node, [&](const nodes::Node_Transform& t) { rotation = t.rotation; });
    return rotation;
}

struct Walk_Transform {
    Vec3d position{};
    Quat_d rotation{};
};

Walk_Transform node_transform(const graph::Node* node) {
    const std::optional<Vec3d> rotation = node_rotation(node);
    return {node_position(node).value_or(Vec3d{}),
            rotation ? euler_degrees_to_quaternion(*rotation) : Quat_d{}};
}

Vec3d add(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool is_consumer(Type_Id type) {
    using namespace nodes;
    return is_one_of<Node_Import, Node_Shape_Particles, Node_Camera, Node_Emitter, Node_Particles_Emitter,
                     Node_Collider>(type);
}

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
    const bool resolves = std::any_of(output->raw_links.begin(), output->raw_links.end(), [](graph::Pin* link) {
        return graph::resolve_passthrough_pin(link, false) != nullptr;
    });
    return resolves ? graph::linked_real_pins(output) : std::vector<graph::Pin*>{};
}

struct Walk {
    Node_Instances* out;
    const graph::Node* filter;
    bool particle_emitters_only;
    std::vector<const graph::Node*> path;  // the nodes between the start and here
};

void recurse(Walk& walk, graph::Node* node, const Walk_Transform& t) {
    if (!node->on) return;
    if (std::find(walk.path.begin(), walk.path.end(), node) != walk.path.end()) return;
    const Type_Id type = node->info->type;
    if (is_consumer(type)) {
        if (walk.filter != nullptr && node != walk.filter) return;
        const Walk_Transform n = node_transform(node);
        const Vec3d euler = quaternion_to_euler(quaternion_multiply(n.rotation, t.rotation));
        walk.out->positions.push_back(add(t.position, quaternion_rotate(t.rotation, n.position)));
        walk.out->rotations.push_back(
            {euler[0] * DEGREES_PER_RADIAN, euler[1] * DEGREES_PER_RADIAN, euler[2] * DEGREES_PER_RADIAN});
        return;
    }
    if (!passes_on(type)) {
        walk.out->positions.push_back({});
        walk.out->rotations.push_back({});
        return;
    }
    const std::vector<graph::Pin*> targets = first_output_targets(node);
    if (targets.empty()) return;
    const Walk_Transform n = node_transform(node);
    // The parent's position is carried into this node's frame; its rotation applies last.
    const Walk_Transform next{add(n.position, quaternion_rotate(n.rotation, t.position)),
                              quaternion_multiply(t.rotation, n.rotation)};
    walk.path.push_back(node);
    for (graph::Pin* pin : targets)
        if (!walk.particle_emitters_only || pin->parent->info->type == type_id_of<nodes::Node_Particles_Emitter>)
            recurse(walk, pin->parent, next);
    walk.path.pop_back();
}

}  // namespace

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

Quat_d quaternion_multiply(const Quat_d& a, const Quat_d& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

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
    Walk walk{out, filter, particle_emitters_only, {node}};
    for (graph::Pin* pin : first_output_targets(node)) recurse(walk, pin->parent, Walk_Transform{});
}

}  // namespace fumorant2
