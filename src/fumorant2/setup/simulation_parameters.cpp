/*
 * Copies the Simulation and Scene nodes' settings into the simulator context, narrowing doubles to
 * the float and int64 fields it stores. Percent fields are divided by 100, and bounds motion is
 * derived from the node's current and previous transforms. Grid values are copied as they stand,
 * so the grid update must run first.
 */
#include "fumorant2/setup/simulation_parameters.h"

#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

std::array<float, 2> to_f32(const graph::Min_Max_Float& v) { return {float(v.min), float(v.max)}; }

void copy_solver(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Simulation& sim) {
    ctx.blending_mode = sim.blending_mode;
    ctx.blending_curve = sim.blending_curve;
    ctx.upscaling = sim.upscaling;
    ctx.velocity_advection_mode = sim.velocity_advection_mode;
    ctx.voxel_advection_mode = sim.voxel_advection_mode;
    ctx.voxel_limiting = sim.voxel_limiting;
    ctx.velocity_limiting = sim.velocity_limiting;
    ctx.advection_accuracy = sim.advection_accuracy;

    ctx.voxel_size = float(sim.voxel_size);
    for (int i = 0; i < 3; ++i) ctx.num_voxels[i] = int64_t(sim.num_voxels[i]);
    ctx.zero_position_in_units = as_float(sim.zero_position_in_units);
    // The fudge is a percentage taken off 1; for example, 5 gives 1 - 0.05 = 0.95.
    ctx.collision_fudge = float(1 - sim.collision_fudge / 100);
    ctx.hourglass_filter_strength = float(sim.hourglass_filter_strength / 100);
    const auto& pc = sim.projection_controls;
    ctx.projection_iterations = int64_t(pc.projection_iterations);
    ctx.multigrid_iterations = int64_t(pc.multigrid_iterations);
    ctx.solve_iterations = int64_t(pc.solve_iterations);
    ctx.sor_iterations = int64_t(pc.sor_iterations);
    ctx.correction_iterations = int64_t(pc.correction_iterations);
    // The three omegas are entered as percentages, so 150 becomes 1.5.
    ctx.smooth_omega = float(pc.smooth_omega / 100);
    ctx.solve_omega = float(pc.solve_omega / 100);
    ctx.sor_omega = float(pc.sor_omega / 100);
    ctx.reuse_pressure_solution = sim.reuse_pressure_solution;
    ctx.prevent_velocity_leakage = sim.prevent_velocity_leakage;
}

void copy_bounds_and_vorticity(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Simulation& sim) {
    ctx.blocking_floor = sim.blocking_floor;
    ctx.blocking_ceiling = sim.blocking_ceiling;
    ctx.blocking_minus_x = sim.blocking_minus_x;
    ctx.blocking_plus_x = sim.blocking_plus_x;
    ctx.blocking_minus_y = sim.blocking_minus_y;
    ctx.blocking_plus_y = sim.blocking_plus_y;
    ctx.bounds_offset = as_float(sim.transform.position);
    for (int i = 0; i < 3; ++i)
        ctx.bounds_delta[i] = float(sim.transform.position[i] - sim.previous_transform.position[i]);

    ctx.large_vorticity = float(sim.large_vorticity * 0.25);
    // A ramp of zero or below is raised to the floor value, so it never reaches 0.
    ctx.vorticity_ramp = sim.vorticity_ramp > 0.000999 ? float(sim.vorticity_ramp) : 0.000999f;
    ctx.vorticity = float(sim.vorticity);
    ctx.vorticity_velocity = float(sim.vorticity_velocity);
    ctx.vorticity_temperature = float(sim.vorticity_temperature);
    ctx.vorticity_smoke = float(sim.vorticity_smoke);
    ctx.vorticity_constant = float(sim.vorticity_constant);
    ctx.vorticity_smoke_range = to_f32(sim.vorticity_smoke_range);
    ctx.vorticity_temperature_range = to_f32(sim.vorticity_temperature_range);
}

}  // namespace

void copy_simulation_parameters(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Simulation& sim,
                                const nodes::Node_Scene& scene, const Projection_Recipe& recipe) {
    ctx.scene_data.rendering_style = scene.rendering_style;
    copy_solver(ctx, sim);
    ctx.projection_recipe = recipe;
    ctx.bloom_intensity = float(scene.bloom_intensity);
    copy_bounds_and_vorticity(ctx, sim);
}

}  // namespace fumorant2
