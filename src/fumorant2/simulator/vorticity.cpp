/*
 * Keeps the velocity field swirling. When either vorticity setting is above zero, Velocity is
 * first reduced into Velocity_Coarse, and the curl of both grids is written to offset 1 of their
 * chains. The confinement program then reads both curls and both velocities and writes Velocity at
 * offset 0 in place. The vorticle update runs between the curls and the confinement, and the
 * vorticle injection runs last. Every pass reads the setup values from `ctx.sim_ctx` and binds its
 * own textures and images, so no pass relies on bindings left by another.
 */
#include "fumorant2/simulator/vorticity.h"

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/vorticles.h"

namespace fumorant_simulator {

namespace {

void reduce_velocity(Context& ctx) {
    Profile_Block block("Sim: Velocity Reduction");
    const Simulation_Context& sim = ctx.sim_ctx;
    Program_Type p = Program_Type::Velocity_Reduction;
    // Reciprocals of the simulation grid's size per axis, for example 128 voxels giving 0.0078125.
    // The dispatch runs over the coarse chain's size, while the fine Velocity is read through
    // texture unit 0.
    set_uniform_f32x3(ctx, p, "u_reciprocal_size",
                      {1.0f / float(sim.num_voxels[0]), 1.0f / float(sim.num_voxels[1]), 1.0f / float(sim.num_voxels[2])});
    const Texture_Swap_Chain& coarse = ctx.textures[size_t(Texture_Name::Velocity_Coarse)];
    texture_chain_bind_texture(ctx.textures[size_t(Texture_Name::Velocity)], 0, 0);
    texture_chain_bind_image(coarse, 0, 0);
    execute_compute(ctx, p, coarse.size, true);
}

// The curl goes to offset 1; the chain is not rotated.
void curl(Context& ctx, std::string_view block_name, Texture_Name name) {
    Profile_Block block(block_name);
    const Texture_Swap_Chain& chain = ctx.textures[size_t(name)];
    texture_chain_bind_texture(chain, 0, 0);
    // The curl is written at offset 1 while offset 0 is read, so the pass never reads and writes
    // the same texture.
    texture_chain_bind_image(chain, 0, 1);
    execute_compute(ctx, Program_Type::Vorticity, chain.size, true);
}

// Without large vorticity the program that leaves out the coarse scale, when passes skip
// idle work.
Program_Type confinement_program(const Context& ctx) {
    // A large vorticity of zero or below means the coarse curl would add nothing. The
    // grid-scale-only program is chosen only when idle work may be skipped.
    const bool grid_scale_only = ctx.skip_idle_work && !(ctx.sim_ctx.large_vorticity > 0);
    return grid_scale_only ? Program_Type::Vorticity_Confinement_Grid_Scale : Program_Type::Vorticity_Confinement;
}

void confine(Context& ctx) {
    Profile_Block block("Sim: Vorticity Confinement");
    const Simulation_Context& sim = ctx.sim_ctx;
    Program_Type p = confinement_program(ctx);
    // The settings are percentages scaled to fractions, for example 50 becoming 0.5.
    set_uniform_f32(ctx, p, "vorticity", sim.vorticity * 0.01f);
    set_uniform_f32(ctx, p, "vorticity_velocity", sim.vorticity_velocity * 0.01f);
    set_uniform_f32(ctx, p, "vorticity_temperature", sim.vorticity_temperature * 0.01f);
    set_uniform_f32(ctx, p, "vorticity_smoke", sim.vorticity_smoke * 0.01f);
    set_uniform_f32(ctx, p, "vorticity_constant", sim.vorticity_constant * 0.01f);
    // The temperature thresholds go through unscaled, unlike the smoke thresholds just below.
    set_uniform_f32x2(ctx, p, "vorticity_temperature_thresholds", sim.vorticity_temperature_range);
    set_uniform_f32x2(ctx, p, "vorticity_smoke_thresholds",
                      {sim.vorticity_smoke_range[0] * 0.01f, sim.vorticity_smoke_range[1] * 0.01f});
    set_uniform_f32(ctx, p, "large_vorticity", sim.large_vorticity * 0.01f);
    // A ramp of 0 gives infinity, which switches the ramp off in the program.
    set_uniform_f32(ctx, p, "vorticity_ramp", 1.0f / sim.vorticity_ramp);
    set_uniform_f32(ctx, p, "u_dt", sim.advection_uniforms.sim.dt);
    set_uniform_i32x3(ctx, p, "size",
                      {int32_t(sim.num_voxels[0]), int32_t(sim.num_voxels[1]), int32_t(sim.num_voxels[2])});
    const Texture_Swap_Chain& velocity = ctx.textures[size_t(Texture_Name::Velocity)];
    const Texture_Swap_Chain& coarse = ctx.textures[size_t(Texture_Name::Velocity_Coarse)];
    // Velocity offset 1 (the curl) is on unit 0 and offset 0 (the velocity) on unit 1. Advection
    // is on unit 2, the coarse curl on unit 3 and the coarse velocity on unit 4. Image 0 writes
    // Velocity's offset 0.
    texture_chain_bind_texture(velocity, 0, 1);
    texture_chain_bind_texture(velocity, 1, 0);
    texture_chain_bind_texture(ctx.textures[size_t(Texture_Name::Advection)], 2, 0);
    texture_chain_bind_texture(coarse, 3, 1);
    texture_chain_bind_texture(coarse, 4, 0);
    texture_chain_bind_image(velocity, 0, 0);
    // Half the velocity size per axis, rounded up: 128 gives 64 and 129 gives 65.
    std::array<uint32_t, 3> half = {(velocity.size[0] + 1) / 2, (velocity.size[1] + 1) / 2, (velocity.size[2] + 1) / 2};
    execute_compute(ctx, p, half, true);
}

}  // namespace

void do_vorticity(Context& ctx) {
    Profile_Block block("Sim: Vorticity + Vorticles");
    const Simulation_Context& sim = ctx.sim_ctx;
    // Vorticles are independent of this test. They run even when both vorticity settings are zero.
    bool confinement = sim.large_vorticity > 0 || sim.vorticity > 0;
    if (confinement) {
        reduce_velocity(ctx);
        curl(ctx, "Sim: Calculate Large Vorticity", Texture_Name::Velocity_Coarse);
        curl(ctx, "Sim: Calculate Vorticity", Texture_Name::Velocity);
    }
    // The update runs after the curls and before confinement, so the curls never include the
    // vorticles' push. Injection comes after confinement has written Velocity.
    if (sim.vorticles_active) update_vorticles(ctx);
    if (confinement) confine(ctx);
    if (sim.vorticles_active) inject_vorticles(ctx);
}

}  // namespace fumorant_simulator
