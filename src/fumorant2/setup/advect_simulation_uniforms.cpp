/*
 * Fills the uniforms of the advection pass from the Simulation node in one pass. The parameter set
 * `p` is the advanced one in advanced mode, else the remapped one. Percentages become fractions
 * through * 0.01, and per-second rates become per-step factors through `per_step`. Dissipation
 * amounts are scaled by the step duration, and the wind is split into a unit direction and a
 * speed.
 */
#include "fumorant2/setup/advect_simulation_uniforms.h"

#include <cmath>

namespace fumorant2 {

fumorant_simulator::Uniforms_Advect_Simulation advect_simulation_uniforms(
    const nodes::Node_Simulation& sim, const fumorant_simulator::Simulation_Context& ctx) {
    const auto& p = sim.adv_mode ? sim.adv_parameters : sim.remap_parameters;
    // The duration of one step; a timestep of 0 (the node allows it) gives none.
    const double dt = sim.timestep > 0 ? 1.0 / sim.timestep : 0.0;
    // A decay of x percent per second becomes (1 - x/100)^dt per step. Example: 10 with a timestep
    // of 30 gives 0.9^(1/30) ≈ 0.9965. With dt 0 the power is 1, so nothing decays.
    const auto per_step = [dt](double percent_per_second) { return float(std::pow(1 - percent_per_second * 0.01, dt)); };

    fumorant_simulator::Uniforms_Advect_Simulation u{};
    for (int i = 0; i < 3; ++i) u.num_voxels[i] = int32_t(sim.num_voxels[i]);
    u.dt = float(dt);
    u.buoyancy = float(sim.buoyancy * 0.01);
    u.smoke_weight = float(sim.smoke_weight * 0.01);
    u.force_tightness = float(sim.force_tightness_pc * 0.01);
    u.fuel_weight = float(sim.fuel_weight * 0.01);
    u.simulation_mode = int32_t(sim.simulation_mode);
    u.sim_frame = uint32_t(uint64_t(ctx.steps));
    u.mask_shape = int32_t(sim.mask_shape);
    u.mask_intensity = float(sim.mask_intensity);
    u.extinction_smoke_temperature = float(p.extinction_smoke_temperature + 0.001);
    u.extinction_flames_loss = float(p.extinction_flames_loss * 0.01);
    u.extinction_smoke_gain = float(p.extinction_smoke_gain * 0.01);
    u.combustion_flames_gain = float(p.combustion_flames_gain * 0.01);
    u.combustion_temperature_gain = float(p.combustion_temperature_gain);
    u.combustion_fuel_loss = float(p.combustion_fuel_loss * 0.01);
    u.combustion_ignition_temperature = float(p.combustion_ignition_temperature);
    u.force_diffusion = float(p.force_diffusion_speed);
    u.temperature_diffusion = float(p.temperature_diffusion_speed);
    u.fuel_diffusion = float(p.fuel_diffusion_speed);
    u.smoke_diffusion = float(p.smoke_diffusion_speed);
    // These are amounts per second, so they are multiplied by the step duration, unlike the
    // `_rate` fields, which go through per_step.
    u.smoke_dissipation = float(p.smoke_dissipation * dt);
    u.flames_dissipation = float(p.flames_dissipation * dt);
    u.combustion_gas_release = float(p.combustion_gas_release * 0.01);
    u.flames_diffusion = float(p.flames_diffusion_speed);
    u.temperature_cooling = per_step(p.temperature_cooling);
    u.fuel_OIF = float(p.fuel_OIF * 0.01);
    u.mask_distance = float(sim.mask_distance);
    for (int i = 0; i < 3; ++i)
        u.advection_offset[i] = float(sim.advection_offset[i] + sim.timestep * double(sim.bounds_delta[i]));
    u.overall_gravity = float(sim.overall_gravity * sim.voxel_size * 0.1 * 0.01);
    u.force_dissipation_rate = per_step(p.force_dissipation_rate);
    u.fuel_dissipation_rate = per_step(p.fuel_dissipation_rate);
    u.smoke_dissipation_rate = per_step(p.smoke_dissipation_rate);
    u.flames_dissipation_rate = per_step(p.flames_dissipation_rate);
    u.fuel_dissipation = float(p.fuel_dissipation * dt);
    u.shredding_threshold_width = float(sim.shredding_threshold_width);
    const double wind[3] = {sim.wind_speed * sim.wind_direction[0], sim.wind_speed * sim.wind_direction[1],
                            sim.wind_speed * sim.wind_direction[2]};
    const double wind_length = std::sqrt(wind[0] * wind[0] + wind[1] * wind[1] + wind[2] * wind[2]);
    // Multiplying the direction by the signed speed lets a negative speed reverse the direction,
    // while the speed itself is stored as an absolute value. Example: speed -2 with direction (1,
    // 0, 0) gives direction (-1, 0, 0) and speed 2. A zero speed or a zero direction gives a zero
    // vector.
    for (int i = 0; i < 3; ++i) u.wind_direction[i] = wind_length > 0 ? float(wind[i] / wind_length) : 0.0f;
    u.wind_speed = float(std::abs(sim.wind_speed));
    u.wind_chaos = float(sim.wind_chaos);
    u.shredding_intensity = float(sim.shredding_intensity * 0.01);
    u.shredding_temp_threshold = float(sim.shredding_temp_threshold);
    for (int i = 0; i < 3; ++i) u.wind_randomization[i] = float(sim.wind_randomization[i]);
    u.combustion_prog_combustion = float(p.combustion_prog_combustion * 0.01);
    u.combustion_prog_extinction = float(p.combustion_prog_extinction * 0.01);
    // Stored as the remaining fraction: 30 gives 0.7.
    u.flames_oxygen_weight = float(1 - p.flames_oxygen_weight * 0.01);
    u.color_diffusion = float(p.color_diffusion_speed);
    return u;
}

}  // namespace fumorant2
