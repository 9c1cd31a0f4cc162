/*
 * Converts a vorticles force node into the simulation context's vorticle fields. setup_vorticles
 * first checks that the node exists and is linked to the Simulation node. It then runs three
 * helpers: the first copies counts, sizes, velocities, lives and percentages, the second copies
 * the orientation switches and position randomisation, and the third writes the eight spawn-shape
 * parameters. Last it sets the position and rotation. Each length is divided by the voxel size,
 * which is guarded against zero, so it reaches the context in voxels.
 */
#include "fumorant2/setup/vorticles_setup.h"

#include <algorithm>

#include "fumorant2/setup/camera_uniforms.h"
#include "fumorant2/setup/float_convert.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/op_transform.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Vorticles_Position_Type;

void copy_spawn_ranges(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Force_Vorticles& node) {
    ctx.vorticles_seed = int32_t(saturating_int64(node.vorticles_seed));
    // The count is clamped to at most 512, so a request of 1000 becomes 512; no lower bound is
    // applied here.
    ctx.vorticles_count = int32_t(std::min<int64_t>(saturating_int64(node.vorticles_count), 512));
    ctx.vorticles_min_size = float(node.vorticles_min_size);
    ctx.vorticles_max_size = float(node.vorticles_max_size);
    ctx.vorticles_ramp = float(node.vorticles_ramp);
    ctx.vorticles_min_velocity = float(node.vorticles_min_velocity);
    ctx.vorticles_max_velocity = float(node.vorticles_max_velocity);
    ctx.vorticles_min_push_velocity = float(node.vorticles_min_push_velocity);
    ctx.vorticles_max_push_velocity = float(node.vorticles_max_push_velocity);
    ctx.vorticles_min_life = float(node.vorticles_min_life);
    ctx.vorticles_max_life = float(node.vorticles_max_life);
    ctx.vorticles_advection = percent(node.vorticles_advection);
    // percent turns a node percentage into a fraction, so damping 30 becomes 0.3.
    ctx.vorticles_damping = percent(node.vorticles_damping);
}

void copy_orientation(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Force_Vorticles& node,
                      float voxel) {
    ctx.vorticles_spawn_position_type = int32_t(node.vorticles_spawn_position_type);
    ctx.vorticles_spawn_rotation_type = int32_t(node.vorticles_spawn_rotation_type);
    ctx.vorticles_spawn_rotation_axis = int32_t(node.vorticles_spawn_rotation_axis);
    ctx.vorticles_size_spreading = int32_t(node.vorticles_size_spreading);
    ctx.vorticles_orientation_const = as_float(node.vorticles_orientation_const);
    ctx.vorticles_invert_rotation_axis = node.vorticles_invert_rotation_axis;
    ctx.vorticles_randomize_rotation_axis = node.vorticles_randomize_rotation_axis;
    // Randomisation distances are lengths and so are converted to voxels; the randomisation
    // percentage below is not.
    for (int i = 0; i < 3; ++i) ctx.vorticles_randomize_position[i] = float(node.vorticles_randomize_position[i]) / voxel;
    ctx.vorticles_randomize_orientation = percent(node.vorticles_randomize_orientation);
    ctx.vorticles_surface = node.vorticles_surface;
}

void set_spawn_shape(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Force_Vorticles& node,
                     float voxel) {
    // Zero-initialised, so the slots a shape does not use, and all eight for FillVolume, are
    // written as 0 and no earlier value survives.
    std::array<float, 8> p{};
    switch (node.vorticles_spawn_position_type) {
        case Vorticles_Position_Type::Box:
            for (int i = 0; i < 3; ++i) p[i] = float(node.vorticles_box_size[i]) / voxel;
            break;
        case Vorticles_Position_Type::Sphere: p[0] = float(node.vorticles_sphere_radius) / voxel; break;
        case Vorticles_Position_Type::Line: p[0] = float(node.vorticles_line_length) / voxel; break;
        // At voxel size 0.1, spiral radius 6 and height 7 become 60 and 70; revolutions are a
        // count and stay 3, and pinching 25 becomes 0.25.
        case Vorticles_Position_Type::Spiral:
            p[0] = float(node.vorticles_spiral_radius) / voxel;
            p[1] = float(node.vorticles_spiral_revolutions);
            p[2] = float(node.vorticles_spiral_height) / voxel;
            p[3] = percent(node.vorticles_spiral_pinching);
            break;
        case Vorticles_Position_Type::FillVolume: break;
    }
    ctx.vorticles_param0 = p[0];
    ctx.vorticles_param1 = p[1];
    ctx.vorticles_param2 = p[2];
    ctx.vorticles_param3 = p[3];
    ctx.vorticles_param4 = p[4];
    ctx.vorticles_param5 = p[5];
    ctx.vorticles_param6 = p[6];
    ctx.vorticles_param7 = p[7];
}

}  // namespace

void setup_vorticles(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Force_Vorticles* node,
                     const nodes::Node_Simulation& sim) {
    // Only the active flag is cleared here; every other vorticle field keeps its earlier value.
    if (!node || !nodes_are_linked(node, &sim)) {
        ctx.vorticles_active = false;
        return;
    }
    // The guarded divisor keeps a zero voxel size from producing infinite or NaN lengths.
    const float voxel = guarded_divisor(float(sim.voxel_size));
    ctx.vorticles_active = node->vorticles_active;
    copy_spawn_ranges(ctx, *node);
    copy_orientation(ctx, *node, voxel);
    set_spawn_shape(ctx, *node, voxel);
    for (int i = 0; i < 3; ++i)
        ctx.vorticles_position[i] = float(node->transform.position[i] + sim.zero_position_in_units[i]) / voxel;
    const nodes::Quat q = node_rotation(node->transform);
    // The quaternion is stored in x, y, z, w order.
    ctx.vorticles_rotation = {q.x, q.y, q.z, q.w};
}

}  // namespace fumorant2
