#include "fumorant2/manip_util/apply_manip_change.h"

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_simulation.h"

namespace fumorant2 {

namespace {

using graph::type_id_of;
using overlay::operator+;
using overlay::operator-;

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
    if (m.part != light->active_part) light->active_part = m.part;
    if (!overlay::move_to_write(m)) return false;
    if (m.part != 0) {
        set_node_position(light, m.position, m.part);
        return true;
    }
    const Vec3d before = get_node_position(light, 0).value_or(Vec3d{});
    const Vec3d target = get_node_position(light, 1).value_or(Vec3d{});
    if (!overlay::finite3(m.position)) return false;
    set_node_position(light, m.position, 0);
    set_node_position(light, target + m.position - before, 1);
    return true;
}

// Each dragged instance's gizmo back into the node's own frame.
bool move_instances(graph::Node* node, const std::vector<overlay::Manip>& manips) {
    Node_Instances instances;
    collect_instances(node, &instances, nullptr, false);
    bool moved = false;
    for (size_t i = 0; i < instances.positions.size() && i < manips.size(); ++i) {
        if (!overlay::move_to_write(manips[i])) continue;
        Quat_d inverse = euler_degrees_to_quaternion(instances.rotations[i]);
        inverse.x = -inverse.x;
        inverse.y = -inverse.y;
        inverse.z = -inverse.z;
        set_node_position(node, quaternion_rotate(inverse, manips[i].position - instances.positions[i]), 0);
        moved = true;
    }
    return moved;
}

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
    return move_instances(node, manips);
}

}  // namespace

void apply_manip_change(overlay::Context& o, graph::Context* graph) {
    graph::Node* node = get_manipulated_node(graph);
    if (node == nullptr) {
        overlay::set_manip_count(o.manips, 0);
        return;
    }
    if (o.manips.empty() || o.mode != overlay::Manip_Mode::Move) return;
    // The node is evaluated at once, so the next build places the gizmo where it went.
    if (apply_move(node, o.manips) && node->info->vtable.update != nullptr) node->info->vtable.update(node);
}

}  // namespace fumorant2
