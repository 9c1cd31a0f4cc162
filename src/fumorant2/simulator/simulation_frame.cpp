/*
 * Runs one simulator frame on the GPU through the Context. simulation_step fits the volume
 * textures to the sizing the records ask for, then applies a hard or soft reset and updates and
 * voxelizes the models. It then advances the looping and main simulations, captures or restores
 * the loop's sync state, blends and masks. do_simulation renders afterwards unless the draw mode
 * skips it. The looping step and the display exchange the main velocity and advection textures
 * with their sync or blend partners through do_swap, and repeating a swap undoes it.
 */
#include "fumorant2/simulator/simulation_frame.h"

#include <algorithm>
#include <cmath>

#include "binser/names.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/frame_passes.h"
#include "fumorant2/simulator/masking.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_chain.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/viewport.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// Collects the parts of the records that decide the volume textures' sizes, so a frame can be
// compared with the sizing last fitted or refused.
Volume_Sizing sizing_of(const Simulation_Context& sim) {
    Volume_Sizing sizing;
    for (int i = 0; i < 3; ++i) sizing.num_voxels[i] = int32_t(sim.num_voxels[i]);
    sizing.upscaling = int32_t(sim.upscaling);
    for (size_t i = 0; i < sizing.model_uploaded.size(); ++i)
        sizing.model_uploaded[i] = sim.models[i] != nullptr && sim.models[i]->uploaded;
    sizing.loop_simulation = sim.looping_mode == Simulation_Looping_Mode::Loop_Simulation;
    sizing.static_blend = sim.blending_mode == Blending_Mode::Static_Blend;
    // With no recipe the iteration count decides, so 3 iterations give true; a recipe of one entry
    // gives false whatever the count.
    sizing.projection_multilevel =
        sim.projection_recipe.empty() ? sim.projection_iterations > 1 : sim.projection_recipe.size() > 1;
    return sizing;
}

bool unsigned_format(Internal_Texture_Format f) {
    using F = Internal_Texture_Format;
    return f == F::R8UI || f == F::R16UI || f == F::R32UI;
}

// Relies on each numbered family being contiguous in the enum; every other texture starts at zero.
std::array<float, 4> initial_value(Texture_Name name) {
    if (name >= N::Collision0 && name <= N::Collision4) return {255, 0, 0, 0};
    if (name >= N::Animation_SDF_Velocity0 && name <= N::Animation_SDF_Velocity3) return {0, 0, 0, 17};
    return {};
}

void do_init(Context& ctx) {
    Profile_Block block("Sim: Init 3D Textures");
    for (int i = 0; i < texture_name_count; ++i) {
        const auto name = Texture_Name(i);
        const auto& c = chain(ctx, name);
        // Only 3D chains with an allocated current handle are filled; the vector field and
        // particle system are excluded by name.
        if (c.size[2] == 0 || c.current_handle == 0 || name == N::Vector_Field || name == N::Particle_System) continue;
        const auto value = initial_value(name);
        // Integer formats need the unsigned program, which gets the values converted to uint32, so
        // the collision 255 stays 255.
        const auto program = unsigned_format(c.internal) ? Program_Type::Init_UInt : Program_Type::Init;
        bind_program(ctx, program);
        if (program == Program_Type::Init_UInt)
            set_uniform_u32x4(ctx, program, "init_value",
                              {uint32_t(value[0]), uint32_t(value[1]), uint32_t(value[2]), uint32_t(value[3])});
        else
            set_uniform_f32x4(ctx, program, "init_value", value);
        texture_bind_image(ctx, name, 0, 0);
        execute_compute(ctx, program, c.size, true);
    }
}

void log_state(std::string_view what, const Simulation_Context& sim) {
    runtime::log_info("{} {} {}", what, sim.steps, sim.looped_progress_steps);
}

void hard_reset(Context& ctx) {
    auto& sim = ctx.sim_ctx;
    log_state("Hard reset state", sim);
    do_init(ctx);
    // The sky palette eases towards the sky a little each drawn frame, and a paused view
    // draws only a few: left as playing made it, the reset picture's ground and light
    // would differ from the start's.
    texture_chain_clear(chain(ctx, N::Render_Sky_Palette), 0);
    init_GPU_particles_pool(ctx);
    init_vorticles(ctx);
    sim.diffusion_state = {};
    // The bounds reduction buffer exists only when its handle is nonzero; it is zeroed rather than
    // recreated.
    if (sim.ssbo_bounds_reduction != 0) clear_ssbo_whole(sim.ssbo_bounds_reduction);
}

void soft_reset(Context& ctx) {
    log_state("Soft reset state", ctx.sim_ctx);
    // Restores the live velocity and advection from their caches and sync slot 0 from slot 1; each
    // copy reads the first named chain and writes the second.
    texture_chain_copy3D(ctx, N::Velocity_Cache, 0, N::Velocity, 0);
    texture_chain_copy3D(ctx, N::Advection_Cache, 0, N::Advection, 0);
    texture_chain_copy3D(ctx, N::Velocity_Sync, 1, N::Velocity_Sync, 0);
    texture_chain_copy3D(ctx, N::Advection_Sync, 1, N::Advection_Sync, 0);
}

void blend_pass(Context& ctx, float w, Texture_Name main, Texture_Name secondary, Texture_Name target) {
    Profile_Block block("Sim: Blend");
    bind_program(ctx, Program_Type::Blend);
    set_uniform_f32(ctx, Program_Type::Blend, "blend", w);
    texture_bind_texture(ctx, main, 0, 0);
    texture_bind_texture(ctx, secondary, 1, 0);
    texture_bind_image(ctx, target, 0, 0);
    execute_compute(ctx, Program_Type::Blend, chain(ctx, target).size, true);
}

void do_blend(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    // Both passes use the same weight; with Quadratic, progress 0.5 gives 0.25.
    const float w = blend_weight(sim.blending_curve, sim.looped_progress_fraction);
    Texture_Name velocity = N::Invalid, advection = N::Invalid;
    // Dynamic blending writes over the live velocity and advection, so the main texture is both
    // input and target; static blending writes to separate blend textures; any other mode blends
    // nothing.
    if (sim.blending_mode == Blending_Mode::Dynamic_Blend) {
        velocity = N::Velocity;
        advection = N::Advection;
    } else if (sim.blending_mode == Blending_Mode::Static_Blend) {
        velocity = N::Velocity_Blend;
        advection = N::Advection_Blend;
    } else {
        return;
    }
    blend_pass(ctx, w, N::Velocity, N::Velocity_Sync, velocity);
    blend_pass(ctx, w, N::Advection, N::Advection_Sync, advection);
}

void capture_or_reset_loop(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    // Capture wins when both flags are set. It puts the current state into both sync slots: slot 1
    // keeps it while the looping step advances slot 0.
    if (sim.should_capture_loop) {
        log_state("Capturing sync state", sim);
        texture_chain_copy3D(ctx, N::Velocity, 0, N::Velocity_Sync, 1);
        texture_chain_copy3D(ctx, N::Advection, 0, N::Advection_Sync, 1);
        texture_chain_copy3D(ctx, N::Velocity, 0, N::Velocity_Sync, 0);
        texture_chain_copy3D(ctx, N::Advection, 0, N::Advection_Sync, 0);
    } else if (sim.should_reset_loop) {
        log_state("Resetting sync state", sim);
        // The first four copies read sync slot 0 before the last two overwrite it from slot 1; in
        // another order the caches and live state would get slot 1's contents.
        texture_chain_copy3D(ctx, N::Velocity_Sync, 0, N::Velocity_Cache, 0);
        texture_chain_copy3D(ctx, N::Advection_Sync, 0, N::Advection_Cache, 0);
        texture_chain_copy3D(ctx, N::Velocity_Sync, 0, N::Velocity, 0);
        texture_chain_copy3D(ctx, N::Advection_Sync, 0, N::Advection, 0);
        texture_chain_copy3D(ctx, N::Velocity_Sync, 1, N::Velocity_Sync, 0);
        texture_chain_copy3D(ctx, N::Advection_Sync, 1, N::Advection_Sync, 0);
    }
}

// Gives the volume textures the sizes the records ask for; false when they cannot have
// them, and the records do not describe the textures.
bool fit_volume_textures(Context& ctx) {
    auto& sim = ctx.sim_ctx;
    const Volume_Sizing wanted = sizing_of(sim);
    // Taken before resizing so that a change of the advection grid can be seen afterwards, the one
    // case where Collision0 is refilled with 0xFF.
    const auto advection_size = chain(ctx, N::Advection).size;
    // A sizing that already failed is not retried: a refused 512 x 512 x 512 request skips the
    // resize and the log on every later frame until the records ask for another size.
    if (ctx.refused_volume_sizing != wanted && resize_volume_textures(ctx, wanted)) {
        ctx.refused_volume_sizing.reset();
        ctx.fitted_volume_sizing = wanted;
        if (chain(ctx, N::Advection).size != advection_size)
            texture_chain_clear_set_u8(chain(ctx, N::Collision0), 0, 0xFF);
        return true;
    }
    if (ctx.refused_volume_sizing != wanted) {
        const auto& g = wanted.num_voxels;
        runtime::log_error("The simulation grid of {} x {} x {} voxels does not fit in the GPU's memory: the frame "
                           "is not simulated",
                           g[0], g[1], g[2]);
        ctx.refused_volume_sizing = wanted;
    }
    // No display swap happens, so the caller's swap back must find none to undo.
    sim.should_display_first_interval = sim.should_display_static_blend = false;
    return false;
}

// False when the frame could not be simulated at the size its records describe.
bool simulation_step(Context& ctx, Draw_Mode mode, double time) {
    Timed_Profile_Block block("Simulator: Step");
    auto& sim = ctx.sim_ctx;
    // Animations, transforms and masking run when anything changes the state or the frame is
    // drawn; an idle frame that is not rendered skips them.
    const bool work = sim.should_step || sim.is_frozen || sim.should_soft_reset || sim.should_hard_reset ||
                      mode != Draw_Mode::No_Render;
    if (!fit_volume_textures(ctx)) return false;

    // A hard reset supersedes a soft one when both are requested.
    if (sim.should_hard_reset)
        hard_reset(ctx);
    else if (sim.should_soft_reset)
        soft_reset(ctx);

    // Depths 2, 5, 3 and 1 give a stack depth of 5.
    sim.sdf_stack_depth = std::max({sim.uniforms_distance_ops_max_depth, sim.uniforms_distance_ops_colliders_max_depth,
                                    sim.uniforms_distance_ops_masks_max_depth,
                                    sim.uniforms_distance_ops_particles_max_depth});
    if (work) {
        do_update_animations(ctx, time);
        do_transform_models(ctx);
    }
    if (sim.should_step || sim.should_hard_reset) do_voxelize_models(ctx);
    if (sim.should_step_loop) {
        Profile_Block looping("Sim: Looping Step");
        // With the sync textures swapped into the main names, do_step advances the loop's state
        // with the main simulation's passes; the swaps back, in reverse order, restore the main
        // state before its own step.
        do_swap(ctx, N::Velocity, N::Velocity_Sync);
        do_swap(ctx, N::Advection, N::Advection_Sync);
        do_step(ctx);
        do_swap(ctx, N::Advection, N::Advection_Sync);
        do_swap(ctx, N::Velocity, N::Velocity_Sync);
    }
    if (sim.should_step) do_step(ctx);
    {
        Profile_Block looping("Sim: Looping Cache and Blend");
        capture_or_reset_loop(ctx);
        if (sim.should_blend_loop) do_blend(ctx);
        do_looping_swap_back(ctx);  // the display swaps: a swap is its own inverse, so the caller undoes them alike
    }
    if (work) do_mask(ctx, float(sim.simulation_time), 0, sim.vol_connect);
    return true;
}

}  // namespace

// Every curve maps 0 to 0 and 1 to 1; at t = 0.5 Smoothstep gives 0.5 and Quadratic_Smoothstep
// 0.15625; an unlisted value gives 0.
float blend_weight(Blending_Curve curve, float t) {
    switch (curve) {
    case Blending_Curve::Linear: return t;
    case Blending_Curve::Smoothstep: return 3 * t * t - 2 * t * t * t;
    case Blending_Curve::Quadratic_Smoothstep: return 3 * std::pow(t, 4.0f) - 2 * std::pow(t, 6.0f);
    case Blending_Curve::Quadratic: return t * t;
    case Blending_Curve::Cubic: return t * t * t;
    case Blending_Curve::Quintic: return std::pow(t, 5.0f);
    }
    return 0;
}

void do_swap(Context& ctx, Texture_Name a, Texture_Name b) {
    Profile_Block block(fmt::format("Sim: Swap Texture {} Slot {} <==> Texture {} Slot {}", binser::enum_name(a), 0,
                                    binser::enum_name(b), 0));
    // The dispatch and the `size` uniform both use b's size, so when the chains differ only that
    // region is exchanged.
    const auto size = chain(ctx, b).size;
    bind_program(ctx, Program_Type::Swap);
    set_uniform_i32x3_from_u32x3(ctx, Program_Type::Swap, "size", size);
    texture_bind_texture(ctx, a, 0, 0);
    texture_bind_texture(ctx, b, 1, 0);
    texture_bind_image(ctx, a, 0, 0);
    texture_bind_image(ctx, b, 1, 0);
    execute_compute(ctx, Program_Type::Swap, size, true);
}

void do_looping_swap_back(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    // The first interval takes precedence over the static blend; with neither flag set nothing is
    // swapped.
    if (sim.should_display_first_interval) {
        do_swap(ctx, N::Advection, N::Advection_Sync);
        do_swap(ctx, N::Velocity, N::Velocity_Sync);
    } else if (sim.should_display_static_blend) {
        do_swap(ctx, N::Advection, N::Advection_Blend);
        do_swap(ctx, N::Velocity, N::Velocity_Blend);
    }
}

void do_simulation(Context& ctx, Draw_Mode mode, double time) {
    if (simulation_step(ctx, mode, time) && mode != Draw_Mode::No_Render) {
        Timed_Profile_Block block("Simulator: Render");
        render_frame(ctx, mode);
    }
    // Cleared on every path, rendered or refused, so no later bind_program relies on a program
    // recorded during this frame.
    ctx.current_bound_program = 0;
}

}  // namespace fumorant_simulator
