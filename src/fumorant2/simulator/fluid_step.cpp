/*
 * Chooses the program variants a fluid step needs and runs the step's passes in a fixed order. The
 * choosers turn settings into Program_Type values by arithmetic on the enum, so they depend on the
 * variants being declared next to each other in that order. do_step reads the simulation context
 * to decide which optional passes run.
 */
#include "fumorant2/simulator/fluid_step.h"

#include "fumorant2/simulator/advection.h"
#include "fumorant2/simulator/diffusion.h"
#include "fumorant2/simulator/frame_passes.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/projection.h"
#include "fumorant2/simulator/vorticity.h"

namespace fumorant_simulator {

Program_Type advection_program(Advection_Mode voxel, Advection_Mode velocity, Advection_Accuracy accuracy,
                               bool upscaled) {
    // Slot = 1 + 2·accuracy + 6·cubic voxels + 12·cubic velocity + upscaled; cubic voxels,
    // non-cubic velocity, accuracy 1 and upscaled give 1 + 2 + 6 + 0 + 1 = 10.
    const int v = voxel == Advection_Mode::Cubic ? 1 : 0;
    const int u = velocity == Advection_Mode::Cubic ? 1 : 0;
    const int a = int(accuracy);
    return Program_Type(1 + 2 * a + 6 * v + 12 * u + (upscaled ? 1 : 0));
}

std::optional<Program_Type> injection_program(Simulation_Mode mode, int64_t max_depth) {
    if (max_depth >= 22) return std::nullopt;
    // Depth below 3 is tier 0, 3–4 tier 1, 5–8 tier 2 and 9–21 tier 3; a depth of 6 gives the
    // first variant + 2.
    const int tier = max_depth < 3 ? 0 : max_depth < 5 ? 1 : max_depth < 9 ? 2 : 3;
    const Program_Type first =
        mode == Simulation_Mode::Colored_Smoke ? Program_Type::Inject_Colored_Smoke_2 : Program_Type::Inject_Combustion_2;
    return Program_Type(int(first) + tier);
}

uint32_t upscale_factor(Upscaler_Setting upscaling) {
    // Any setting but None maps to its enum value plus one.
    return upscaling == Upscaler_Setting::None ? 1u : uint32_t(upscaling) + 1u;
}

namespace {

bool any_particle_injection(const Simulation_Context& sim) {
    for (const auto& emitter : sim.particles_emitters_data)
        if (emitter.part_injection) return true;
    return false;
}

}  // namespace

void step_yield(Context& ctx) {
    if (ctx.yield != nullptr) ctx.yield();
}

void do_step(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    do_advect(ctx);
    step_yield(ctx);
    // Particle injection runs only when at least one emitter has part_injection set.
    if (any_particle_injection(sim)) do_inject_particles(ctx);
    step_yield(ctx);
    do_diffusion(ctx);
    step_yield(ctx);
    do_vorticity(ctx);
    step_yield(ctx);
    do_projection(ctx);
    // Spawn runs before physics; both, along with their profile block, are skipped when the pool
    // has no particles.
    if (sim.particles_data.has_particles) {
        Profile_Block block("Sim: Update particles step");
        do_GPU_particles_spawn(ctx);
        step_yield(ctx);
        do_GPU_particles_physics(ctx);
        step_yield(ctx);
    }
}

}  // namespace fumorant_simulator
