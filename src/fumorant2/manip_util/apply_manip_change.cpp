/*
 * Writes the overlay's edits of the manipulated node back into that node's parameters.
 * apply_manip_change picks the node and sends the records to one of apply_move, apply_rotate or
 * apply_scale, chosen by the gizmo mode. It then always runs apply_handles, and it re-evaluates
 * the node once when anything changed. Moves and turns are written in one of three ways: straight
 * into nodes whose gizmo is their own transform, as a source and target pair for directional and
 * spot lights, or back through the inverse of each instance's placement for instanced nodes.
 */
#include "fumorant2/manip_util/apply_manip_change.h"

#include <cmath>

#include "fumorant2/manip_util/apply_manip_handles.h"
#include "fumorant2/manip_util/apply_manip_scale.h"
#include "fumorant2/manip_util/node_cast.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;
using overlay::operator+;
using overlay::operator-;

// True for the seven types whose gizmo sits at the node's own position 0. For these, a move writes
// the dragged position as it stands.
bool is_own_transform(graph::Type_Id type) {
    using namespace nodes;
    for (graph::Type_Id t : {type_id_of<Node_Emitter>, type_id_of<Node_Particles_Emitter>, type_id_of<Node_Collider>,
                             type_id_of<Node_Import>, type_id_of<Node_Shape_Particles>, type_id_of<Node_Camera>,
                             type_id_of<Node_Simulation>})
        if (type == t) return true;
    return false;
}

// Moving the source carries the target along; moving the target leaves the source.
template <typename Light>
bool move_light(Light* light, const overlay::Manip& m) {
    // The part that the record reports is stored even when nothing is written below. build_light
    // reads it back, so the next frame's gizmo stays on the same point.
    if (m.part != light->active_part) light->active_part = m.part;
    if (!overlay::move_to_write(m)) return false;
    // Any nonzero part moves only that point. The source stays where it is.
    if (m.part != 0) {
        set_node_position(light, m.position, m.part);
        return true;
    }
    // The source is read before it is overwritten. A position that is missing counts as the
    // origin.
    const Vec3d before = get_node_position(light, 0).value_or(Vec3d{});
    const Vec3d target = get_node_position(light, 1).value_or(Vec3d{});
    if (!overlay::finite3(m.position)) return false;
    set_node_position(light, m.position, 0);
    // The target keeps its offset from the source. For example, with the source at (0,0,0) and the
    // target at (0,0,5), dragging the source to (1,0,0) puts the target at (0,0,5)+(1,0,0)-(0,0,0)
    // = (1,0,5).
    set_node_position(light, target + m.position - before, 1);
    return true;
}

// Each dragged instance's gizmo back into the node's own frame.
bool move_instances(graph::Node* node, const std::vector<overlay::Manip>& manips) {
    Node_Instances instances;
    collect_instances(node, &instances, nullptr, false);
    bool moved = false;
    // The loop stops at the shorter of the instance list and the record list.
    for (size_t i = 0; i < instances.positions.size() && i < manips.size(); ++i) {
        if (!overlay::move_to_write(manips[i])) continue;
        // Negating x, y and z gives the conjugate, which is the inverse rotation for a unit
        // quaternion.
        Quat_d inverse = euler_degrees_to_quaternion(instances.rotations[i]);
        inverse.x = -inverse.x;
        inverse.y = -inverse.y;
        inverse.z = -inverse.z;
        // build_instances placed the gizmo at the instance position plus the instance rotation
        // applied to position 0, and this line undoes that. Every dragged record writes the same
        // position 0, so when several are dragged the last one wins.
        set_node_position(node, quaternion_rotate(inverse, manips[i].position - instances.positions[i]), 0);
        moved = true;
    }
    return moved;
}

// The branches below read manips[0], so this needs at least one record. apply_manip_change checks
// that the list is not empty before calling.
bool apply_move(graph::Node* node, const std::vector<overlay::Manip>& manips) {
    using namespace nodes;
    const graph::Type_Id type = node->info->type;
    if (is_own_transform(type)) {
        if (!overlay::move_to_write(manips[0])) return false;
        set_node_position(node, manips[0].position, 0);
        return true;
    }
    if (type == type_id_of<Node_Light_Directional>) return move_light(static_cast<Node_Light_Directional*>(node), manips[0]);
    if (type == type_id_of<Node_Light_Spot>) return move_light(static_cast<Node_Light_Spot*>(node), manips[0]);
    // Every other type is treated as instanced.
    return move_instances(node, manips);
}

// Takes the components in the order that generate_manip's quat stores them.
Quat_d quat_d(const overlay::Quat& q) { return {q[0], q[1], q[2], q[3]}; }

// The factor is 180/π.
Vec3d euler_degrees(const Quat_d& q) {
    constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
    const Vec3d e = quaternion_to_euler(q);
    return {e[0] * DEGREES_PER_RADIAN, e[1] * DEGREES_PER_RADIAN, e[2] * DEGREES_PER_RADIAN};
}

template <typename Light>
void turn_light(Light* light, const Vec3d& euler) {
    // Only azimuth and elevation are written, and the third angle is dropped. If either angle is
    // not finite, the light is left as it was.
    if (!std::isfinite(euler[0]) || !std::isfinite(euler[1])) return;
    light->light_azimuth = euler[0];
    light->light_elevation = euler[1];
}

// Only a drag writes: an idle frame would give back the built values with their angles
// normalised, which must not touch a node nobody turned.
bool apply_rotate(graph::Node* node, const std::vector<overlay::Manip>& manips) {
    using namespace nodes;
    const graph::Type_Id type = node->info->type;
    // For these types the gizmo is the node's own rotation, so the drag rotation is written as an
    // absolute value.
    if (is_one_of<Node_Emitter, Node_Particles_Emitter, Node_Collider, Node_Import, Node_Shape_Particles, Node_Camera,
                  Node_Light_Directional, Node_Light_Spot>(type)) {
        // Only the first record counts here. It is always present, because the caller checks that
        // the list is not empty.
        if (!manips[0].dragging) return false;
        const Vec3d euler = euler_degrees(quat_d(manips[0].drag_rotation));
        if (auto* light = as<Node_Light_Directional>(node)) turn_light(light, euler);
        else if (auto* spot = as<Node_Light_Spot>(node)) turn_light(spot, euler);
        else set_node_rotation(node, euler);
        return true;
    }
    // Instanced types outside this list, such as point lights or the point force, cannot be
    // turned.
    if (!is_one_of<Node_Force_Line, Node_Force_Toroidal, Node_Force_Vector_Field, Node_Force_Noise, Node_Shape_Primitive,
                   Node_Shape_Burst, Node_Shape_Transform>(type))
        return false;
    Node_Instances instances;
    collect_instances(node, &instances, nullptr, false);
    bool turned = false;
    for (size_t i = 0; i < instances.rotations.size() && i < manips.size(); ++i) {
        if (!manips[i].dragging) continue;
        Quat_d inverse = euler_degrees_to_quaternion(instances.rotations[i]);
        inverse.x = -inverse.x;
        inverse.y = -inverse.y;
        inverse.z = -inverse.z;
        // The gizmo showed qi·q0, so the node's own rotation is q0 = qi⁻¹·drag. When several
        // records are dragged, the last one wins.
        set_node_rotation(node, euler_degrees(quaternion_multiply(inverse, quat_d(manips[i].drag_rotation))));
        turned = true;
    }
    return turned;
}

}  // namespace

void apply_manip_change(overlay::Context& o, graph::Context* graph) {
    graph::Node* node = get_manipulated_node(graph);
    if (node == nullptr) {
        // With no node selected, the records are cleared so that no stale gizmo is drawn.
        overlay::set_manip_count(o.manips, 0);
        return;
    }
    bool changed = false;
    if (!o.manips.empty()) {
        if (o.mode == overlay::Manip_Mode::Move) changed = apply_move(node, o.manips);
        if (o.mode == overlay::Manip_Mode::Rotate) changed = apply_rotate(node, o.manips);
        if (o.mode == overlay::Manip_Mode::Scale) changed = apply_scale(node, o.manips);
    }
    // The handles are applied in every mode, even with no transform records. Slice writes do not
    // count as a change here; only the torus strengths do.
    changed |= apply_handles(node, o.specific_manips);
    // The node is evaluated at once, so the next build places the gizmo where it went.
    if (changed && node->info->vtable.update != nullptr) node->info->vtable.update(node);
}

}  // namespace fumorant2
