/*
 * Turns the shape subgraph under a node into a postfix list of Distance_Ops read as a stack. Ops
 * with a type below 99 push a shape, types 199 to 298 lower the depth by one, and the types
 * between leave it as is. distance_op_scan_node_tree dispatches on the node's type. Containers
 * such as emitters and colliders scan their linked inputs and compose their own transform onto the
 * frame, while leaves append ops built from the frame. The asking node is passed down as parent,
 * so particle and import nodes add only the outputs linked to it.
 */
#include "fumorant2/setup/distance_op_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/setup/float_convert.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Distance_Op;
using fumorant_simulator::Modifier_Type;
using fumorant_simulator::Primitive_Emit_Type;
using List = std::vector<Distance_Op>;

// Unions have type 200, and a blend's type is this value plus its Blend_Type.
constexpr int32_t op_union = 200;

// The integer's bits ride unchanged in a float parameter slot.
float raw_bits(uint32_t v) { return std::bit_cast<float>(v); }
float raw_bits(int32_t v) { return std::bit_cast<float>(v); }

graph::Input_Pin* input_at(graph::Node* node, size_t index) {
    return index < node->inputs.size() ? node->inputs[index] : nullptr;
}

// Each input of the pin is scanned into its own run, so that the runs can be ordered by
// the stack they really need, and a run that fails can be left out whole.
bool combine_results_with_union(graph::Input_Pin* pin, graph::Node* container, List& list, const Op_Transform& frame,
                                const Shape_Clock& clock) {
    struct Run {
        int64_t depth = 0;
        List ops;
    };
    std::vector<Run> runs;
    std::vector<graph::Node*> scanned;
    for (graph::Pin* source : graph::linked_real_pins(pin)) {
        // One scan of a node lists every output of it that reaches the container, so a
        // node linked through two of its outputs is scanned once.
        if (std::find(scanned.begin(), scanned.end(), source->parent) != scanned.end()) continue;
        scanned.push_back(source->parent);
        Run run;
        if (!distance_op_scan_node_tree(source->parent, run.ops, container, frame, clock)) continue;
        run.depth = distance_ops_stack_depth(run.ops);
        runs.push_back(std::move(run));
    }
    // Putting the deepest run first keeps the peak stack low, because every later run is evaluated
    // above one held entry. Runs of depth 3 and 1 peak at 3 in this order and at 4 the other way.
    // The stable sort keeps link order among equal depths.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.depth > b.depth; });
    for (size_t i = 0; i < runs.size(); ++i) {
        list.insert(list.end(), runs[i].ops.begin(), runs[i].ops.end());
        // The first run goes in as it is, and each later run is followed by a union with the
        // result so far, so n runs get n - 1 unions.
        if (i > 0) list.push_back(identity_distance_op(op_union));
    }
    // Returns false when no input produced a run, including when every scan failed.
    return !runs.empty();
}

bool scan_container(graph::Node* node, std::string_view pin_name, bool own_frame, List& list,
                    const Op_Transform& parent_frame, const Shape_Clock& clock) {
    graph::Input_Pin* pin = graph::find_input_pin_by_label(node, pin_name);
    // The labelled pin must have a link. With own_frame, the node's transform is composed onto the
    // frame its shapes see.
    if (!pin || !nodes::first_linked_node(pin)) return false;
    const Op_Transform frame = own_frame ? node_op_transform(parent_frame, node) : parent_frame;
    return combine_results_with_union(pin, node, list, frame, clock);
}

Distance_Op modifier_distance_op(const nodes::Node_Shape_Modifier& node) {
    Distance_Op op = identity_distance_op(100 + int32_t(node.type));
    op.params[0] = float(node.thickness);
    op.params[1] = float(node.frequency);
    op.params[2] = float(node.amplitude);
    if (node.type == Modifier_Type::Shell) {
        const double half = 0.5 * node.shell_thickness;
        op.params[3] = float(half);
        using A = fumorant_simulator::Shell_Alignment_Mode;
        // Shell alignment shifts the surface by half the thickness: +half outward, -half inward, 0
        // otherwise. A thickness of 0.4 aligned outward gives 0.2 and 0.2.
        op.params[4] = float(node.shell_alignment == A::Outward ? half : node.shell_alignment == A::Inward ? -half : 0);
    } else if (node.type == Modifier_Type::Invert) {
        op.params[3] = float(node.offset);
    }
    return op;
}

bool scan_modifier(nodes::Node_Shape_Modifier& node, List& list, const Op_Transform& frame, const Shape_Clock& clock) {
    if (!node.shape_active) return false;
    graph::Node* shape = nodes::first_linked_node(graph::find_input_pin_by_label(&node, "Shape"));
    // In postfix order the modifier op follows the shape it changes, and that shape is scanned
    // with the modifier as its parent.
    if (!shape || !distance_op_scan_node_tree(shape, list, &node, frame, clock)) return false;
    list.push_back(modifier_distance_op(node));
    return true;
}

bool scan_blend(nodes::Node_Shape_Blend& node, List& list, const Op_Transform& frame, const Shape_Clock& clock) {
    if (!node.shape_active) return false;
    graph::Node* b = nodes::first_linked_node(input_at(&node, 1));
    graph::Node* a = nodes::first_linked_node(input_at(&node, 0));
    if (!a || !b) return false;
    // b is looked up first but a is scanned first, so a's ops come before b's. Both links must
    // exist.
    const bool a_ok = distance_op_scan_node_tree(a, list, &node, frame, clock);
    const bool b_ok = distance_op_scan_node_tree(b, list, &node, frame, clock);
    if (!a_ok || !b_ok) return false;
    using B = fumorant_simulator::Blend_Type;
    Distance_Op op = identity_distance_op(op_union + int32_t(node.type));
    // Add blends put range in the first slot and the other blends put smoothness there. Morph puts
    // its weight where the others put bias.
    op.params[0] = float(node.type == B::Add ? node.range : node.smoothness);
    op.params[2] = float(node.amplitude);
    op.params[3] = float(node.type == B::Morph ? node.weight : node.bias);
    list.push_back(op);
    return true;
}

// Comparisons with NaN are false, so a NaN component counts as unchanged.
bool differs(float a, float b) { return a < b || a > b; }

uint32_t sphere_trace_mode(const nodes::Node_Shape_Primitive& node, const Distance_Op& op) {
    if (!node.sphere_trace) return 0;
    const float dx = op.pos[0] - op.previous_pos[0], dy = op.pos[1] - op.previous_pos[1],
                dz = op.pos[2] - op.previous_pos[2];
    // The test is written so that a NaN distance counts as not moved. The result is 1 when the
    // radius changed as well, 2 when only the position did, and 0 when tracing is off or the
    // sphere did not move.
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) >= 1e-6f)) return 0;
    return std::abs(node.sphere_radius - node.previous_radius) >= 1e-6 ? 1 : 2;
}

std::array<double, 4> primitive_params(const nodes::Node_Shape_Primitive& n) {
    switch (n.type) {
    case Primitive_Emit_Type::Sphere: return {n.sphere_radius, 0, n.previous_radius, 0};
    case Primitive_Emit_Type::Box: return {n.box_size[0], n.box_size[1], n.box_size[2], 0};
    case Primitive_Emit_Type::Rounded_Box:
        return {n.rounded_box_size[0], n.rounded_box_size[1], n.rounded_box_size[2], n.rounded_box_bevel};
    case Primitive_Emit_Type::Capsule: return {n.capsule_radius, n.capsule_length, 0, 0};
    case Primitive_Emit_Type::Torus: return {n.torus_outer_radius, n.torus_inner_radius, 0, 0};
    case Primitive_Emit_Type::Cylinder: return {n.cylinder_radius, n.cylinder_height, 0, 0};
    case Primitive_Emit_Type::Rounded_Cylinder:
        return {n.rounded_cylinder_radius, n.rounded_cylinder_height, 0, n.rounded_cylinder_bevel};
    case Primitive_Emit_Type::Tube:
        // The tube's caps become a bit mask: cap one gives 1, cap two gives 2, both give 3.
        return {n.tube_radius, n.tube_height, double((n.tube_cap_one ? 1 : 0) + (n.tube_cap_two ? 2 : 0)),
                n.tube_thickness};
    case Primitive_Emit_Type::Cone: return {n.cone_radius_one, n.cone_radius_two, n.cone_height, 0};
    case Primitive_Emit_Type::Rounded_Cone:
        return {n.rounded_cone_radius_one, n.rounded_cone_radius_two, n.rounded_cone_height, 0};
    case Primitive_Emit_Type::Ellipsoid: return {n.ellipsoid_radius[0], n.ellipsoid_radius[1], n.ellipsoid_radius[2], 0};
    case Primitive_Emit_Type::Hemisphere: return {n.hemisphere_radius, 0, 0, 0};
    case Primitive_Emit_Type::Spiral:
        // Pinching is a percentage and is stored as a fraction.
        return {n.spiral_radius, n.spiral_revolutions, n.spiral_height, n.spiral_pinching * 0.01};
    }
    return {};
}

bool scan_primitive(nodes::Node_Shape_Primitive& node, List& list, const Op_Transform& parent_frame) {
    if (!node.shape_active) return false;
    Distance_Op op = framed_distance_op(node_op_transform(parent_frame, &node), int32_t(node.type));
    const auto params = primitive_params(node);
    for (int i = 0; i < 4; ++i) op.params[i] = float(params[i]);
    bool moving = false;
    // The op counts as moving when any position or rotation component differs from its previous
    // value; scale is not compared.
    for (int i = 0; i < 3; ++i) moving = moving || differs(op.pos[i], op.previous_pos[i]);
    for (int i = 0; i < 4; ++i) moving = moving || differs(op.rot[i], op.previous_rot[i]);
    op.is_moving = moving ? 1 : 0;
    // The sphere's trace mode replaces the 0 from primitive_params and is stored as raw integer
    // bits.
    if (node.type == Primitive_Emit_Type::Sphere) op.params[1] = raw_bits(sphere_trace_mode(node, op));
    list.push_back(op);
    return true;
}

bool scan_noise(const nodes::Node_Shape_Noise& node, List& list, const Op_Transform& frame) {
    if (!node.shape_active) return false;
    // Noise uses the frame as given, with no transform of its own, and its scale and previous
    // scale are set equal.
    Distance_Op op = framed_distance_op(frame, 15);
    op.scale = float(node.scale);
    op.previous_scale = float(node.scale);
    op.params[0] = raw_bits(pack_noise_seed(node.seed, node.octaves));
    op.params[1] = float(node.lacunarity);
    op.params[2] = float(node.gain);
    op.params[3] = float(node.amplitude);
    op.params[4] = float(node.bias);
    op.params[5] = float(node.animation_speed);
    list.push_back(op);
    return true;
}

Distance_Op particles_distance_op(const nodes::Node_Shape_Particles& node, bool impacts, const Op_Transform& parent) {
    Distance_Op op = framed_distance_op(node_op_transform(parent, &node), impacts ? 17 : node.capsules ? 14 : 13);
    op.params[0] = 30.0f;
    op.params[5] = float(node.force_pc * 0.01);
    op.params[6] = float(node.capsules_stretching * 0.01);
    // Unsigned, so that a large offset wraps instead of overflowing.
    op.particles_info = int32_t(uint32_t(node.particle_offset) * 65536u + uint32_t(node.simulation_particles.size()));
    return op;
}

// A particle node adds the output that leads to the asking node: its first output gives
// the particles, the others their impacts.
bool scan_particles(nodes::Node_Shape_Particles& node, List& list, graph::Node* parent, const Op_Transform& frame) {
    if (!node.shape_active || !parent) return false;
    for (size_t i = 0; i < node.outputs.size(); ++i)
        for (graph::Pin* target : graph::linked_real_pins(node.outputs[i]))
            if (target->parent == parent) {
                // Output 0 adds the particles and any later output adds their impacts. Only the
                // first link found to the parent adds an op.
                list.push_back(particles_distance_op(node, i >= 1, frame));
                return true;
            }
    return false;
}

bool has_uploaded_model(const nodes::Node_Import& node) {
    if (!node.asset || node.asset->model_index < 0) return false;
    // An unset lookup hook counts as no model.
    const auto find = nodes::import_model_hooks().find_model;
    const fumorant_simulator::Model* model = find ? find(node.asset->model_index) : nullptr;
    return model && model->uploaded;
}

// Every output of the node linked to the asking node adds one mesh; the meshes are joined
// with unions, so the node still leaves one stack entry.
bool scan_import(nodes::Node_Import& node, List& list, graph::Node* parent) {
    if (!parent || !has_uploaded_model(node)) return false;
    constexpr size_t mesh_outputs = 5;
    int meshes = 0;
    for (size_t i = 0; i < std::min(node.outputs.size(), mesh_outputs); ++i) {
        for (graph::Pin* target : graph::linked_real_pins(node.outputs[i])) {
            if (target->parent != parent) continue;
            Distance_Op op = identity_distance_op(16);
            op.params[0] = float(node.thickness_collision);
            op.params[2] = float(node.thickness_emission);
            // The output index less one rides as integer bits, so output 0 gives -1.
            op.params[3] = raw_bits(int32_t(i) - 1);
            op.params[4] = raw_bits(int32_t(node.asset->model_index));
            list.push_back(op);
            // A union follows every mesh from the second on: two meshes give mesh, mesh, union,
            // and a third adds mesh, union.
            if (++meshes >= 2) list.push_back(identity_distance_op(op_union));
        }
    }
    return meshes > 0;
}

template <typename Force>
bool scan_force_mask(Force& node, List& list, const Op_Transform& frame, const Shape_Clock& clock) {
    // tether_shape decides whether the mask shapes take the force's own transform.
    return scan_container(&node, "Mask Shapes", node.tether_shape, list, frame, clock);
}

}  // namespace

uint32_t pack_noise_seed(double seed, double octaves) {
    // The wrapped product keeps its top 16 bits in bits 0 to 15. Octaves go in bits 24 to 31, and
    // bits 16 to 23 stay zero, so 4 octaves set 0x04000000.
    const uint32_t hashed = (saturating_uint32(seed) * 1622647863u) >> 16;
    return (saturating_uint32(octaves) << 24) | hashed;
}

int64_t distance_ops_stack_depth(std::span<const Distance_Op> ops) {
    int64_t depth = 0, deepest = 0;
    for (const Distance_Op& op : ops) {
        // Types below 99 push, and types 199 to 298 pop one without going below zero; the rest
        // leave the depth alone. The list prim, prim, union, prim, union runs through depths 1, 2,
        // 1, 2, 1 and returns 2.
        if (op.type < 99) deepest = std::max(deepest, ++depth);
        else if (op.type >= 199 && op.type < 299) depth = std::max<int64_t>(depth - 1, 0);
    }
    return deepest;
}

bool distance_op_scan_node_tree(graph::Node* node, List& list, graph::Node* parent, const Op_Transform& frame,
                                const Shape_Clock& clock) {
    // A null or disabled node adds nothing.
    if (!node || !graph::node_enabled(*node)) return false;
    if (auto* n = typed_node<nodes::Node_Emitter>(node))
        return n->active && scan_container(n, "Shapes", true, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Collider>(node))
        return n->collider_active && scan_container(n, "Shapes", true, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Shape_Transform>(node))
        return n->shape_active && scan_container(n, "Shapes", true, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Particles_Emitter>(node))
        return (n->part_emitter_active || n->part_emitter_burst) &&
               scan_container(n, "Mask Shapes", true, list, frame, clock);
    // A volume's mask shapes stay in the parent frame.
    if (typed_node<nodes::Node_Volume>(node)) return scan_container(node, "Mask Shapes", false, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Force_Point>(node)) return scan_force_mask(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Force_Line>(node)) return scan_force_mask(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Force_Toroidal>(node)) return scan_force_mask(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Force_Noise>(node)) return scan_force_mask(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Force_Vector_Field>(node)) return scan_force_mask(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Shape_Modifier>(node)) return scan_modifier(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Shape_Blend>(node)) return scan_blend(*n, list, frame, clock);
    if (auto* n = typed_node<nodes::Node_Shape_Primitive>(node)) return scan_primitive(*n, list, frame);
    if (auto* n = typed_node<nodes::Node_Shape_Noise>(node)) return scan_noise(*n, list, frame);
    if (auto* n = typed_node<nodes::Node_Import>(node)) return scan_import(*n, list, parent);
    // Particle and import nodes use the asking node to pick which of their outputs to add.
    if (auto* n = typed_node<nodes::Node_Shape_Particles>(node)) return scan_particles(*n, list, parent, frame);
    if (auto* n = typed_node<nodes::Node_Shape_Burst>(node))
        return n->shape_active && append_burst_elements(*n, frame, clock, list);
    return false;
}

}  // namespace fumorant2
