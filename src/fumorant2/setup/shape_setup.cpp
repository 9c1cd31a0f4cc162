/*
 * Builds, once per frame, the emitter, collider, force and mask records from the nodes feeding the
 * Scene node. Each scan appends a node's distance ops to a shared list, and the record keeps the
 * start and count of that run, which is then moved into voxel units. Global and particle forces
 * come from the Simulation node first. Each emitter then adds its shapes and its own forces,
 * colliders fill a list of their own, and the volume fills the mask list. Nodes past the emitter
 * or collider limit, and shape lists nested too deep, come back as problems of their nodes.
 */
#include "fumorant2/setup/shape_setup.h"

#include <algorithm>
#include <fmt/format.h>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/setup/advect_simulation_uniforms.h"
#include "fumorant2/setup/distance_op_scan.h"
#include "fumorant2/setup/distance_ops_voxel.h"
#include "fumorant2/setup/emitter_uniforms.h"
#include "fumorant2/setup/force_scan.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/shape_depth_problems.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Distance_Op;
using fumorant_simulator::Force;
using fumorant_simulator::Simulation_Context;

void forces_to_voxel_space(std::span<Force> forces, const nodes::Node_Simulation& sim) {
    // A voxel size of zero or below falls back to 1 so the division stays finite. For example, x =
    // 0.5 with a zero offset of 1.5 and voxels of 0.25 becomes (0.5 + 1.5) / 0.25 = 8.
    const float voxel = sim.voxel_size > 0 ? float(sim.voxel_size) : 1.0f;
    for (Force& f : forces)
        for (int i = 0; i < 3; ++i) f.pos[i] = (f.pos[i] + float(sim.zero_position_in_units[i])) / voxel;
}

// Scans `node`'s shapes onto the end of `list` in voxel units; the start and count of the
// run, and the run's stack depth.
struct Run {
    int32_t start = 0;
    int32_t count = 0;
    int64_t depth = 0;
};

Run scan_shapes(graph::Node* node, std::vector<Distance_Op>& list, const Shape_Setup_Input& in) {
    // The list is shared by every node scanned into it, so the start is taken before scanning and
    // the run covers only what this node appends.
    const size_t start = list.size();
    distance_op_scan_node_tree(node, list, nullptr, Op_Transform{}, in.clock);
    // The span is made after the scan because appending may reallocate the vector. Converting only
    // this run keeps earlier runs from being scaled twice.
    const std::span<Distance_Op> run(list.data() + start, list.size() - start);
    distance_ops_to_voxel_space(run, *in.sim);
    return {int32_t(start), int32_t(run.size()), distance_ops_stack_depth(run)};
}

// A force of an emitter moves with the emitter.
void carry_into_emitter_frame(std::span<Force> forces, const nodes::Node_Emitter& emitter) {
    const nodes::Quat qe = node_rotation(emitter.transform);
    for (Force& f : forces) {
        // The product is the emitter's rotation times the force's, so the force keeps its own turn
        // and the emitter's turn is laid on top.
        const nodes::Quat q = nodes::multiply(qe, {f.rot[0], f.rot[1], f.rot[2], f.rot[3]});
        f.rot = {q.x, q.y, q.z, q.w};
        const auto p = nodes::rotate(qe, f.pos);
        // The result is still in world units, so callers must convert to voxel space only after
        // this step.
        for (int i = 0; i < 3; ++i) f.pos[i] = p[i] + float(emitter.transform.position[i]);
    }
}

// The injection and the viewport's shapes evaluate every emitter's and force's shapes in
// one program, whose stack the deepest list must fit.
constexpr std::string_view not_injected =
    "injection, forces and buoyancy are skipped and the viewport keeps its last image";

// Scans the forces of `root` into `forces` (and their nodes into `node_ids` when given),
// their mask shapes into the emitter list; a mask too deep to inject is a problem of its force.
std::span<Force> scan_forces(Simulation_Context& ctx, graph::Node* root, std::vector<Force>& forces,
                             std::vector<uint64_t>* node_ids, unsigned modes, const Shape_Setup_Input& in,
                             std::vector<nodes::Node_Problem>& problems) {
    // Both sizes are taken before the scan so that only the forces and mask shapes appended now
    // are converted and returned.
    const size_t first_force = forces.size();
    const size_t first_shape = ctx.uniforms_distance_ops.size();
    std::vector<Mask_Depth> depths;
    // Mask shapes go onto the same list as the emitter shapes and raise that list's depth through
    // the pointer, since one program evaluates them all.
    scan_force_node_tree(*in.sim, root,
                         {&forces, &ctx.uniforms_distance_ops, &ctx.uniforms_distance_ops_max_depth, node_ids,
                          &depths},
                         modes, in.clock);
    for (const Mask_Depth& d : depths)
        if (too_deep_to_evaluate(d.depth))
            problems.push_back(too_deep_problem(d.force, "mask shapes", d.depth, not_injected));
    distance_ops_to_voxel_space(std::span(ctx.uniforms_distance_ops).subspan(first_shape), *in.sim);
    // The span points into `forces` and stays valid only until that vector grows again.
    return std::span(forces).subspan(first_force);
}

nodes::Node_Problem left_out(std::string_view kind, graph::Node* node, size_t limit) {
    // The kind gets a plain "s", e.g. `Emitter "A" is left out: at most 8 Emitters take part`.
    return {node, fmt::format("{} \"{}\" is left out: at most {} {}s take part", kind, node->label, limit, kind)};
}

}  // namespace

std::vector<nodes::Node_Problem> setup_emitters_colliders_forces(Simulation_Context& ctx,
                                                                 const Shape_Setup_Input& in) {
    std::vector<nodes::Node_Problem> problems;
    // Every scan below appends, so the lists are emptied first; this is also why the global forces
    // start at index 0.
    ctx.uniforms_forces.clear();
    ctx.uniforms_forces_node_ids.clear();
    ctx.uniforms_particles_forces.clear();
    ctx.uniforms_distance_ops.clear();
    ctx.uniforms_distance_ops_max_depth = 0;

    fumorant_simulator::Uniforms_Advect advect{};
    advect.sim = advect_simulation_uniforms(*in.sim, ctx);
    // Global forces come from the Simulation node itself and record their nodes' ids, unlike the
    // particle forces scanned next into their own list.
    const auto global = scan_forces(ctx, in.sim, ctx.uniforms_forces, &ctx.uniforms_forces_node_ids,
                                    volume_force_modes, in, problems);
    forces_to_voxel_space(global, *in.sim);
    advect.sim.start_forces = 0;
    advect.sim.num_forces = int32_t(global.size());
    forces_to_voxel_space(
        scan_forces(ctx, in.sim, ctx.uniforms_particles_forces, nullptr, particle_force_modes, in, problems),
        *in.sim);

    size_t emitters = 0;
    for (graph::Node* node : in.connected) {
        auto* emitter = typed_node<nodes::Node_Emitter>(node);
        // Non-emitters and disabled emitters are skipped before the limit check, so they never use
        // one of the 8 slots.
        if (!emitter || !graph::node_enabled(*node)) continue;
        // With 8 slots filled, the ninth enabled emitter and every later one is reported and gets
        // no record.
        if (emitters == max_emitters) {
            problems.push_back(left_out("Emitter", node, max_emitters));
            continue;
        }
        auto& e = advect.emitter[emitters++];
        e = emitter_uniforms(*emitter);
        const Run shapes = scan_shapes(node, ctx.uniforms_distance_ops, in);
        e.start_shapes = shapes.start;
        e.num_shapes = shapes.count;
        ctx.uniforms_distance_ops_max_depth = std::max(ctx.uniforms_distance_ops_max_depth, shapes.depth);
        if (too_deep_to_evaluate(shapes.depth))
            problems.push_back(too_deep_problem(node, "shapes", shapes.depth, not_injected));
        // An emitter's own forces follow the global forces and those of earlier emitters in the
        // same list, so their start is the current size.
        e.start_forces = int32_t(ctx.uniforms_forces.size());
        const auto own = scan_forces(ctx, node, ctx.uniforms_forces, &ctx.uniforms_forces_node_ids,
                                     volume_force_modes, in, problems);
        // The force is carried into the emitter's frame while positions are still in world units,
        // and converted afterwards; swapping these would add a world-unit emitter offset to voxel
        // coordinates.
        carry_into_emitter_frame(own, *emitter);
        forces_to_voxel_space(own, *in.sim);
        e.num_forces = int32_t(own.size());
    }
    advect.emitterCount = int32_t(emitters);
    ctx.advection_uniforms = advect;
    ctx.advection_uniforms_limited = limited_emitter_uniforms(advect);

    fumorant_simulator::Uniforms_Colliders colliders{};
    // Colliders keep a separate shape list, so their starts count from 0 regardless of the emitter
    // shapes.
    ctx.uniforms_distance_ops_colliders.clear();
    int64_t collider_depth = 0;
    size_t count = 0;
    for (graph::Node* node : in.connected) {
        auto* collider = typed_node<nodes::Node_Collider>(node);
        if (!collider || !graph::node_enabled(*node)) continue;
        if (count == max_colliders) {
            problems.push_back(left_out("Collider", node, max_colliders));
            continue;
        }
        auto& c = colliders.collider[count++];
        c = collider_uniforms(*collider, nodes_are_linked(node, in.sim));
        const Run shapes = scan_shapes(node, ctx.uniforms_distance_ops_colliders, in);
        c.start_shapes = shapes.start;
        c.num_shapes = shapes.count;
        collider_depth = std::max(collider_depth, shapes.depth);
        // Collider lists are measured against the collider stack size, not the shared evaluation
        // limit.
        if (shapes.depth > collider_stack_size)
            problems.push_back({node, fmt::format("Collider \"{}\" has shapes nested {} deep; at most {} can collide",
                                                  node->label, shapes.depth, collider_stack_size)});
    }
    colliders.colliderCount = int32_t(count);
    ctx.uniforms_distance_ops_colliders_max_depth = collider_depth;
    ctx.collision_uniforms = colliders;

    if (in.volume) {
        ctx.uniforms_distance_ops_masks.clear();
        const Run masks = scan_shapes(in.volume, ctx.uniforms_distance_ops_masks, in);
        ctx.uniforms_distance_ops_masks_max_depth = masks.depth;
        if (too_deep_to_evaluate(masks.depth))
            problems.push_back(too_deep_problem(in.volume, "mask shapes", masks.depth, "masking is skipped"));
        // The mask list was just emptied, so its single run always begins at 0.
        ctx.masking_uniforms.start_shapes = 0;
        ctx.masking_uniforms.num_shapes = masks.count;
    } else {
        // Without a Volume node no mask is evaluated; only the count and depth are reset, and
        // start_shapes keeps its old value.
        ctx.masking_uniforms.num_shapes = 0;
        ctx.uniforms_distance_ops_masks_max_depth = 0;
    }
    return problems;
}

}  // namespace fumorant2
