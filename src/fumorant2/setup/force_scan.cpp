/*
 * Turns force nodes into flat lists of GPU force records. `scan_force_node_tree` walks down from
 * Simulation or Emitter nodes through their "Forces" inputs. Each force kind builds its record
 * from `common_record` plus its own parameters, with lengths divided by the voxel size.
 * `append_force` filters by activity and mode, and can append the force's mask shapes and track
 * their stack depth before it pushes the record. The type codes are 0 for point, 1 for line, 2 for
 * noise, 3 for vector field and 4 for toroidal.
 */
#include "fumorant2/setup/force_scan.h"

#include <algorithm>
#include <bit>

#include "assetry/half.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/setup/distance_op_scan.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Falloff_Type;
using fumorant_simulator::Force;

// Packs two half floats into one word, `low` in bits 0 to 15 and `high` in bits 16 to 31.
uint32_t half_pair(double low, double high) {
    return uint32_t(assetry::float_to_half(float(low))) | (uint32_t(assetry::float_to_half(float(high))) << 16);
}

// Shared by every kind: pose, weighting, display and mask.
template <typename Node>
Force common_record(const Node& node, int32_t type) {
    Force f{};
    const nodes::Quat q = node_rotation(node.transform);
    f.rot = {q.x, q.y, q.z, q.w};
    for (int i = 0; i < 3; ++i) f.pos[i] = float(node.transform.position[i]);
    f.type = type;
    // Weightings go from percentages to fractions; the ranges are scaled, so a smoke range end of
    // 25 gives 1.0 and a temperature end of 4000 gives 1.0.
    f.weighting_params = {half_pair(node.weighting_smoke * 0.01, node.weighting_temperature * 0.01),
                          half_pair(node.weighting_velocity * 0.01, node.weighting_constant * 0.01),
                          half_pair(node.smoke_range.min * 0.04, node.smoke_range.max * 0.04),
                          half_pair(node.temperature_range.min * 0.00025, node.temperature_range.max * 0.00025)};
    f.should_display = node.show_mask ? 1 : 0;
    return f;
}

template <typename Node>
void set_chaos(Force& f, const Node& node, double voxel) {
    // The scale is floored at 0.0001 so the division stays finite; for example, voxel 0.1 and
    // scale 0.5 give 0.2.
    f.chaos_params[0] = float(voxel / std::max(node.chaos_scale, 0.0001));
    f.chaos_params[1] = float(node.chaos_speed);
    f.chaos_params[2] = float(node.chaos_intensity * 0.01);
    f.chaos_params[3] = float(node.chaos_seed);
}

template <typename Node>
void set_falloff(Force& f, const Node& node, double voxel) {
    // `x` is 1 minus the falloff percentage, for example 30% gives 0.7. `inverse` swaps which end
    // of params 3 and 4 takes it. The exponent is stored as its reciprocal, so Quadratic gives
    // 0.5. None gives the neutral values 1, 1 and 0.
    const bool none = node.falloff_type == Falloff_Type::None;
    const double x = none ? 1.0 : 1.0 - node.falloff_percent * 0.01;
    double exponent = 1;
    if (node.falloff_type == Falloff_Type::Quadratic) exponent = 2;
    if (node.falloff_type == Falloff_Type::Cubic) exponent = 3;
    if (node.falloff_type == Falloff_Type::Custom) exponent = node.falloff_exponent;
    f.params[3] = float(node.falloff_inverse ? x : 1.0);
    f.params[4] = float(node.falloff_inverse ? 1.0 : x);
    f.params[5] = float(1.0 / exponent);
    // Falloff distance and start are in voxels.
    f.params[6] = float(none ? 1.0 : node.falloff_distance / voxel);
    f.params[7] = float(none ? 0.0 : node.falloff_start / voxel);
}

Force point_record(const nodes::Node_Force_Point& n, double v) {
    Force f = common_record(n, 0);
    // Point forces ignore the node's rotation.
    f.rot = {0, 0, 0, 1};
    f.scale = float(n.divergence_rate * 0.01);
    f.params[0] = float(n.repel_strength);
    set_falloff(f, n, v);
    set_chaos(f, n, v);
    return f;
}

Force line_record(const nodes::Node_Force_Line& n, double v) {
    Force f = common_record(n, 1);
    f.scale = float(n.divergence_rate * 0.01);
    f.params[0] = float(n.push_strength);
    f.params[1] = float(n.twist_strength);
    f.params[2] = float(n.repel_strength);
    set_falloff(f, n, v);
    // The segment length is in voxels and never negative; -1 marks a line with no segment.
    f.params[8] = float(n.use_segment ? std::max(n.segment_length / v, 0.0) : -1.0);
    set_chaos(f, n, v);
    return f;
}

Force toroidal_record(const nodes::Node_Force_Toroidal& n, double v) {
    Force f = common_record(n, 4);
    f.scale = float(n.divergence_rate * 0.01);
    f.params[0] = float(n.twist_strength);
    f.params[1] = float(n.push_strength);
    f.params[2] = float(n.repel_strength);
    set_falloff(f, n, v);
    f.params[8] = float(n.radius / v);
    set_chaos(f, n, v);
    return f;
}

// Noise takes no voxel size, falloff or chaos. The packed seed and the node id travel as raw bits
// in float slots, and the id cast keeps only its low 32 bits.
Force noise_record(const nodes::Node_Force_Noise& n) {
    Force f = common_record(n, 2);
    f.scale = float(n.scale);
    f.params[0] = std::bit_cast<float>(pack_noise_seed(n.seed, n.octaves));
    f.params[1] = float(n.lacunarity);
    f.params[2] = float(n.gain);
    f.params[3] = float(n.amplitude);
    for (int i = 0; i < 3; ++i) f.params[4 + i] = float(n.bias[i]);
    f.params[7] = float(n.animation_speed);
    f.params[8] = std::bit_cast<float>(uint32_t(n.id));
    f.curl_noise = n.curl_noise ? 1 : 0;
    return f;
}

Force vector_field_record(const nodes::Node_Force_Vector_Field& n, double v) {
    Force f = common_record(n, 3);
    // The scale is per voxel.
    f.scale = float(n.scale / v);
    f.params[0] = float(n.strength * 0.01);
    for (int i = 0; i < 3; ++i) f.params[1 + i] = float(n.size[i]);
    set_chaos(f, n, v);
    return f;
}

template <typename Node>
void append_force(Node& node, Force f, const Force_Lists& lists, unsigned mode_mask, const Shape_Clock& clock) {
    // Bit `mode` of `mode_mask` must be set; for example, `volume_force_modes` (3) accepts mode
    // values 0 and 1.
    if (!node.force_active || !(mode_mask & (1u << unsigned(node.mode)))) return;
    // Masks are listed only when both the shape list and the depth are given. `start_shapes`
    // indexes the shared list, and a mask that fails to scan adds no records, so `num_shapes` is
    // 0.
    if (lists.shapes && lists.depth) {
        const size_t start = lists.shapes->size();
        distance_op_scan_node_tree(&node, *lists.shapes, nullptr, Op_Transform{}, clock);
        const std::span<const fumorant_simulator::Distance_Op> mask(lists.shapes->data() + start,
                                                                    lists.shapes->size() - start);
        f.start_shapes = int32_t(start);
        f.num_shapes = int32_t(mask.size());
        const int64_t depth = distance_ops_stack_depth(mask);
        *lists.depth = std::max(*lists.depth, depth);
        if (lists.depths) lists.depths->push_back({&node, depth});
    }
    // Records are pushed with or without masks; `node_ids`, when given, stays parallel to
    // `forces`.
    lists.forces->push_back(f);
    if (lists.node_ids) lists.node_ids->push_back(node.id);
}

}  // namespace

void scan_force_node_tree(const nodes::Node_Simulation& sim, graph::Node* node, const Force_Lists& lists,
                          unsigned mode_mask, const Shape_Clock& clock) {
    // A disabled node skips its whole subtree.
    if (!node || !graph::node_enabled(*node)) return;
    // Lengths in voxels; a zero voxel size would turn them into infinities.
    const double v = sim.voxel_size > 0 ? sim.voxel_size : 1.0;
    // Containers recurse into every real linked source, but a container without a "Forces" pin
    // contributes nothing.
    if (typed_node<nodes::Node_Simulation>(node) || typed_node<nodes::Node_Emitter>(node)) {
        graph::Input_Pin* pin = graph::find_input_pin_by_label(node, "Forces");
        if (!pin) return;
        for (graph::Pin* source : graph::linked_real_pins(pin))
            scan_force_node_tree(sim, source->parent, lists, mode_mask, clock);
        return;
    }
    // Each kind is checked in turn, so a node matching one kind appends one record.
    if (auto* n = typed_node<nodes::Node_Force_Point>(node))
        append_force(*n, point_record(*n, v), lists, mode_mask, clock);
    if (auto* n = typed_node<nodes::Node_Force_Line>(node))
        append_force(*n, line_record(*n, v), lists, mode_mask, clock);
    if (auto* n = typed_node<nodes::Node_Force_Toroidal>(node))
        append_force(*n, toroidal_record(*n, v), lists, mode_mask, clock);
    if (auto* n = typed_node<nodes::Node_Force_Noise>(node))
        append_force(*n, noise_record(*n), lists, mode_mask, clock);
    if (auto* n = typed_node<nodes::Node_Force_Vector_Field>(node))
        append_force(*n, vector_field_record(*n, v), lists, mode_mask, clock);
}

}  // namespace fumorant2
