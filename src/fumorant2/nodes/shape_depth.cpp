/*
 * Works out how many entries of the distance stack the shape tree under a node needs by walking
 * down its linked shape inputs. depth is the only entry into the walk: it drops null, disabled and
 * already-visited nodes, then hands off to dispatch, which picks a rule by the node's type id.
 * union_rule, blend_depth and modifier_depth call back into depth for each operand, so the
 * recursion runs through them. One Path vector is shared by the whole walk; each call pushes its
 * node before dispatch and pops it afterwards. get_depths_from_pin starts a fresh walk for each
 * linked output and orders the results deepest first.
 */
#include "fumorant2/nodes/shape_depth.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_volume.h"
#include "runtime/log.h"

namespace nodes {

namespace {

// The nodes on the path from the node asked about; a file can link a tree into a loop.
using Path = std::vector<const graph::Node*>;

// Declared ahead because the rules below recurse into depth before its definition.
int64_t depth(graph::Node* node, Path& path);

graph::Node* first_linked_owner(const graph::Node* node, std::string_view label) {
    // Only the first link on the labelled input is followed; when there is no linked pin the owner
    // is nullptr, which depth counts as 0.
    graph::Pin* far = first_linked_pin(graph::find_input_pin_by_label(node, label));
    return far != nullptr ? far->parent : nullptr;
}

// The largest need, or the second largest plus one when that is more.
int64_t union_rule(graph::Node* node, Path& path) {
    // "Shapes" is tried first and "Mask Shapes" only when the node has no "Shapes" input; a node
    // with neither counts 0.
    graph::Input_Pin* pin = graph::find_input_pin_by_label(node, "Shapes");
    if (pin == nullptr) pin = graph::find_input_pin_by_label(node, "Mask Shapes");
    if (pin == nullptr) return 0;
    std::vector<int64_t> depths;
    for (graph::Pin* far : graph::linked_real_pins(pin))
        if (const int64_t d = depth(far->parent, path); d > 0) depths.push_back(d);
    if (depths.empty()) return 0;
    // Sorted descending so that the first two entries are the largest and second largest needs.
    std::sort(depths.begin(), depths.end(), std::greater<>());
    // For example, 3, 3, 1 gives max(3, 3 + 1) = 4, while 3, 1 gives max(3, 2) = 3 and a lone 2
    // gives 2.
    return depths.size() == 1 ? depths[0] : std::max(depths[0], depths[1] + 1);
}

template <typename T>
bool shape_active(graph::Node* node) {
    // The node is read as T, so the caller must already have matched the type id to T.
    return graph::node_as<T>(node)->shape_active;
}

int64_t leaf(bool active) { return active ? 1 : 0; }

int64_t burst_depth(graph::Node* node) {
    const auto* burst = graph::node_as<Node_Shape_Burst>(node);
    if (!burst->shape_active) return 0;
    // element_count is rounded to the nearest integer, halves away from zero: 0.4 counts 0 and 0.5
    // counts 1.
    return std::llround(burst->element_count) >= 1 ? 1 : 0;
}

int64_t modifier_depth(graph::Node* node, Path& path) {
    if (!shape_active<Node_Shape_Modifier>(node)) return 0;
    // A modifier adds no entry of its own; it passes on its single operand's need unchanged.
    return depth(first_linked_owner(node, "Shape"), path);
}

int64_t blend_depth(graph::Node* node, Path& path) {
    if (!shape_active<Node_Shape_Blend>(node)) return 0;
    graph::Node* a = first_linked_owner(node, "Shape A");
    graph::Node* b = first_linked_owner(node, "Shape B");
    // If either operand is missing the blend counts 0, even when the other operand is linked.
    if (a == nullptr || b == nullptr) return 0;
    // The second operand costs one more: A = 2 and B = 2 give max(2, 3) = 3, while A = 3 and B = 1
    // give 3.
    return std::max(depth(a, path), depth(b, path) + 1);
}

template <typename T>
int64_t active_union(graph::Node* node, bool T::*active, Path& path) {
    // The member pointer picks which activity flag to test, so one template serves emitters,
    // colliders and forces.
    return graph::node_as<T>(node)->*active ? union_rule(node, path) : 0;
}

// The setup's mask scan takes a particle emitter while either emission is on; counting
// the same emitters keeps the depth from under-sizing the stack that scan fills.
int64_t particles_emitter_depth(graph::Node* node, Path& path) {
    const auto* e = graph::node_as<Node_Particles_Emitter>(node);
    return e->part_emitter_active || e->part_emitter_burst ? union_rule(node, path) : 0;
}

int64_t dispatch(graph::Node* node, Path& path) {
    using graph::type_id_of;
    // The type id comes from the node's info and is compared against each known type in turn.
    const graph::Type_Id type = node->info->type;
    if (type == type_id_of<Node_Shape_Primitive>) return leaf(shape_active<Node_Shape_Primitive>(node));
    if (type == type_id_of<Node_Shape_Noise>) return leaf(shape_active<Node_Shape_Noise>(node));
    if (type == type_id_of<Node_Shape_Particles>) return leaf(shape_active<Node_Shape_Particles>(node));
    // An Import counts 1 whenever it is reached, with no activity flag checked.
    if (type == type_id_of<Node_Import>) return 1;
    if (type == type_id_of<Node_Shape_Burst>) return burst_depth(node);
    if (type == type_id_of<Node_Shape_Modifier>) return modifier_depth(node, path);
    if (type == type_id_of<Node_Shape_Blend>) return blend_depth(node, path);
    if (type == type_id_of<Node_Emitter>) return active_union(node, &Node_Emitter::active, path);
    if (type == type_id_of<Node_Particles_Emitter>) return particles_emitter_depth(node, path);
    if (type == type_id_of<Node_Collider>) return active_union(node, &Node_Collider::collider_active, path);
    if (type == type_id_of<Node_Force_Point>) return active_union(node, &Node_Force_Point::force_active, path);
    if (type == type_id_of<Node_Force_Line>) return active_union(node, &Node_Force_Line::force_active, path);
    if (type == type_id_of<Node_Force_Toroidal>) return active_union(node, &Node_Force_Toroidal::force_active, path);
    if (type == type_id_of<Node_Force_Noise>) return active_union(node, &Node_Force_Noise::force_active, path);
    if (type == type_id_of<Node_Force_Vector_Field>)
        return active_union(node, &Node_Force_Vector_Field::force_active, path);
    if (type == type_id_of<Node_Shape_Transform>)
        return shape_active<Node_Shape_Transform>(node) ? union_rule(node, path) : 0;
    // A Volume has no activity check; it always takes the union of its operands.
    if (type == type_id_of<Node_Volume>) return union_rule(node, path);
    // Only a link from a file can bring another type here: the pins' lists admit none.
    runtime::log_error("Shape stack depth: node \"{}\" of type \"{}\" has no place in a shape tree; counted 0",
                       node->label, node->info->label);
    return 0;
}

int64_t depth(graph::Node* node, Path& path) {
    // Null and disabled nodes are turned away before any path bookkeeping, so they never enter
    // Path.
    if (node == nullptr || !graph::node_enabled(*node)) return 0;
    // A node already on the current path closes a loop and counts 0, which ends the recursion.
    // Because this is a path and not a visited set, a node reached through two separate branches
    // is counted in each.
    if (std::find(path.begin(), path.end(), node) != path.end()) return 0;
    // Pushed before dispatch so that descendants can see it, and popped after so that sibling
    // branches may reach it again.
    path.push_back(node);
    const int64_t d = dispatch(node, path);
    path.pop_back();
    return d;
}

}  // namespace

int64_t get_shape_node_stack_depth(graph::Node* node) {
    // Each query starts with an empty path, so separate queries share no state.
    Path path;
    return depth(node, path);
}

std::vector<std::pair<graph::Output_Pin*, int64_t>> get_depths_from_pin(graph::Input_Pin* pin) {
    std::vector<std::pair<graph::Output_Pin*, int64_t>> res;
    if (pin == nullptr) return res;
    // Each linked output is measured with its own walk; outputs whose depth is 0 are left out.
    for (graph::Pin* far : graph::linked_real_pins(pin))
        if (const int64_t d = get_shape_node_stack_depth(far->parent); d > 0)
            res.emplace_back(static_cast<graph::Output_Pin*>(far), d);
    // stable_sort keeps link order among ties: depths 1, 3, 1 come out as 3, 1, 1, with the two 1s
    // in their linked order.
    std::stable_sort(res.begin(), res.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return res;
}

}  // namespace nodes
