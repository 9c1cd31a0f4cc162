/*
 * Runs one simulation step's pressure projection on the texture chains held in the context. First
 * it prepares collision, then it applies the first share of the hourglass filter. After that, each
 * iteration computes the divergence, solves it with the multigrid (one pass, or one recipe entry
 * per iteration) and subtracts the pressure gradient from Velocity. Across the iterations, the
 * pressures are summed in Pressure_Accumulate by handle swaps and the Correct program. An outro
 * filter and an optional debugger-only divergence pass close the step. The order matters because
 * each pass reads the current textures the previous one left.
 */
#include "fumorant2/simulator/projection.h"

#include <fmt/format.h>

#include <utility>

#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/multigrid.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// Exchanges the current textures of Pressure and the accumulator, whichever storage
// entries they sit in, so that the current Pressure is the one the solver wrote.
void swap_accumulator(Context& ctx) {
    Texture_Swap_Chain& pressure = chain(ctx, N::Pressure);
    Texture_Swap_Chain& accumulate = chain(ctx, N::Pressure_Accumulate);
    // A chain without entries has no slot to swap, and the modulo below would divide by zero.
    if (pressure.chain_length == 0 || accumulate.chain_length == 0) return;
    // Swapping the stored entries, not just current_handle, keeps the exchange in place when
    // either chain is rotated later.
    auto slot = [](Texture_Swap_Chain& c) -> Handle& {
        const int64_t i = c.current_index % c.chain_length;
        return c.external_handles.empty() ? c.handle_storage[size_t(i)] : c.external_handles[size_t(i)];
    };
    std::swap(slot(pressure), slot(accumulate));
    // current_handle mirrors the slot, so both must be refreshed after the swap.
    pressure.current_handle = slot(pressure);
    accumulate.current_handle = slot(accumulate);
}

// Reads the accumulator and the new Pressure, then writes the accumulator in place, over
// Pressure's full extent.
void correct(Context& ctx) {
    Profile_Block block("Correction");
    constexpr auto program = Program_Type::Correct;
    bind_program(ctx, program);
    texture_bind_texture(ctx, N::Pressure_Accumulate, 0, 0);
    texture_bind_texture(ctx, N::Pressure, 1, 0);
    texture_bind_image(ctx, N::Pressure_Accumulate, 0, 0);
    execute_compute(ctx, program, chain(ctx, N::Pressure).size, true);
}

// Whether the finest collision mask is open everywhere, as the last collision preparation
// found it with the shortcuts on.
bool level_zero_open(const Context& ctx) { return ctx.skip_idle_work && (ctx.open_collision_levels & 1u) != 0; }

}  // namespace

void do_hourglass_filter(Context& ctx, float strength) {
    if (strength <= 0) return;
    Profile_Block block("Hourglass Filter");
    constexpr auto program = Program_Type::Hourglass_Filter;
    const auto size = chain(ctx, N::Velocity).size;
    bind_program(ctx, program);
    set_uniform_f32(ctx, program, "hourglass_filter_strength", strength);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", size);
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_image(ctx, N::Velocity, 0, 1);
    execute_compute(ctx, program, half_extent(size), true);
    rotate_texture_chain(chain(ctx, N::Velocity));
}

void do_divergence(Context& ctx, bool is_pre_divergence, bool initialize_pressure) {
    Profile_Block block("Divergence");
    // The _Open variants are used only when level_zero_open reports the finest mask open
    // everywhere.
    const auto program = level_zero_open(ctx) ? Program_Type::Divergence_Open : Program_Type::Divergence;
    const auto size = chain(ctx, N::Divergence).size;
    bind_program(ctx, program);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", size);
    set_uniform_bool(ctx, program, "is_pre_divergence", is_pre_divergence);
    set_uniform_bool(ctx, program, "initialize_pressure", initialize_pressure);
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, N::Extra_Divergence, 1, 0);
    texture_bind_texture(ctx, N::Collision0, 2, 0);
    texture_bind_image(ctx, N::Divergence, 0, 0);
    texture_bind_image(ctx, N::Pressure, 1, 0);
    execute_compute(ctx, program, half_extent(size), true);
}

void do_gradient(Context& ctx) {
    Profile_Block block("Gradient");
    const auto program = level_zero_open(ctx) ? Program_Type::Gradient_Open : Program_Type::Gradient;
    const auto size = chain(ctx, N::Velocity).size;
    bind_program(ctx, program);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", size);
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, N::Pressure, 1, 0);
    texture_bind_texture(ctx, N::Collision0, 2, 0);
    texture_bind_texture(ctx, N::Workgroup_Mask_8, 3, 0);
    texture_bind_image(ctx, N::Velocity, 0, 0);
    execute_compute(ctx, program, half_extent(size), true);
}

void do_projection(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    const float s = sim.hourglass_filter_strength;
    Profile_Block block("Projection");
    {
        Profile_Block intro("Projection Intro");
        do_prepare_collision(ctx);
        // Strengths up to 100 are applied entirely here. Larger ones are split in half before and
        // after the iterations. For example, s = 40 gives 40 here and 0 in the outro (which
        // returns at once), while s = 300 gives 150 in each.
        do_hourglass_filter(ctx, s <= 100 ? s : 0.5f * s);
    }
    {
        Profile_Block iterations("Projection Iterations");
        const bool recipe = !sim.projection_recipe.empty();
        // A non-empty recipe decides the iteration count by its length and replaces
        // projection_iterations.
        const int64_t n = recipe ? int64_t(sim.projection_recipe.size()) : sim.projection_iterations;
        for (int64_t i = 0; i < n; ++i) {
            Profile_Block iteration(fmt::format("Projection {}", i));
            // The first iteration leaves the previous pressure as the solver's start when
            // reuse_pressure_solution is on. Every later iteration initialises it.
            do_divergence(ctx, true, i > 0 || !sim.reuse_pressure_solution);
            {
                Profile_Block multigrid("Multigrid");
                if (recipe)
                    do_multigrid_recipe(ctx, sim.projection_recipe[size_t(i)]);
                else
                    do_multigrid(ctx);
            }
            do_gradient(ctx);
            // The first iteration swaps its solution into the accumulator, and later ones add
            // theirs with Correct. With n = 1, the two swaps cancel and Pressure keeps its own
            // solution. With n = 0, nothing is swapped.
            if (i > 0)
                correct(ctx);
            else
                swap_accumulator(ctx);
            // The closing swap makes the summed pressure current in Pressure for whatever reads it
            // next.
            if (i == n - 1) swap_accumulator(ctx);
            step_yield(ctx);
        }
    }
    Profile_Block outro("Projection Outro");
    do_hourglass_filter(ctx, s > 100 ? 0.5f * s : 0);
    // Only under the debugger, a divergence of the projected velocity is computed again, without
    // pressure initialisation.
    if (sim.debug_data.in_debugger) {
        do_divergence(ctx, false, false);
        step_yield(ctx);
    }
}

}  // namespace fumorant_simulator
