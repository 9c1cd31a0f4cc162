/*
 * Runs the pressure solve as a hierarchy of grid levels, each a triple of textures from
 * multigrid_level: a solution chain, a right-hand side and a collision mask. do_multigrid runs a
 * fixed V-cycle from the projection settings. It smooths, forms the residual and restricts down to
 * the coarsest level, solves there, then prolongates and smooths back up, and finishes with
 * optional fine-level SOR and vertex correction. do_multigrid_recipe strings together the same
 * level operations in the order a recipe block lists them. The residual is written into the
 * solution chain's offset 1 without a rotation, and the restriction then reads it from that
 * offset, so the two must run back to back.
 */
#include "fumorant2/simulator/multigrid.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "binser/names.h"
#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// Coarse levels treat only the 16^3 tiles along blocked faces as having collisions.
void set_tile_bounds(Context& ctx, Program_Type program, std::array<uint32_t, 3> size) {
    const auto& sim = ctx.sim_ctx;
    const uint32_t lower[3] = {sim.blocking_minus_x, sim.blocking_minus_y, sim.blocking_floor};
    const uint32_t upper[3] = {sim.blocking_plus_x, sim.blocking_plus_y, sim.blocking_ceiling};
    std::array<uint32_t, 3> lo{}, hi{};
    for (int i = 0; i < 3; ++i) {
        lo[i] = lower[i];
        // hi counts the tiles between the two blocked bands. With a 128-cell axis (8 tiles) and
        // both faces set to 1, lo is 1 and hi is 6.
        hi[i] = size[i] / 16 - upper[i] - lower[i];
    }
    set_uniform_u32x3(ctx, program, "u_wid_lower", lo);
    set_uniform_u32x3(ctx, program, "u_wid_upper", hi);
}

// Every solver program expects this layout: solution offset 0, right-hand side, collision mask and
// the 16^3 workgroup mask on texture units 0 to 3.
void bind_level(Context& ctx, const Multigrid_Level& l) {
    texture_bind_texture(ctx, l.x, 0, 0);
    texture_bind_texture(ctx, l.b, 1, 0);
    texture_bind_texture(ctx, l.collision, 2, 0);
    texture_bind_texture(ctx, N::Workgroup_Mask_16, 3, 0);
}

// One work group covers a level of up to 16^3 corners. On llvmpipe a dispatch costs more
// than such a level's work, so its corner iterations run in one dispatch.
bool solves_in_one_dispatch(const Context& ctx, Program_Type program, std::array<uint32_t, 3> size) {
    const bool corner =
        program == Program_Type::Iterate_Corner_Collision || program == Program_Type::Iterate_Corner_Collision_SOR;
    // Only with skip_idle_work set. A 16x16x8 level qualifies; a level 32 cells wide on any axis
    // does not.
    return ctx.skip_idle_work && corner && size[0] <= 16 && size[1] <= 16 && size[2] <= 16;
}

// The variant of a solver program that runs on this level: without the openness reads
// where the level's mask is open everywhere; the red-black corner iteration also with only
// the way it iterates (one dispatch per phase, or the whole solve in one), with the
// shortcuts on.
Program_Type program_for_level(const Context& ctx, Program_Type program, int32_t level, bool one_dispatch) {
    using P = Program_Type;
    // Bit `level` of open_collision_levels marks a level whose mask is open everywhere; level 2
    // tests the bit of value 4.
    const bool open = ctx.skip_idle_work && (ctx.open_collision_levels & (1u << uint32_t(level))) != 0;
    // With the shortcuts on, the red-black corner iteration is always replaced, open or not, so it
    // never reaches the plain-program switch below.
    if (program == P::Iterate_Corner_Collision_SOR && ctx.skip_idle_work) {
        if (one_dispatch) return open ? P::Iterate_Corner_Collision_SOR_Open_Tile : P::Iterate_Corner_Collision_SOR_Tile;
        return open ? P::Iterate_Corner_Collision_SOR_Open_Phases : P::Iterate_Corner_Collision_SOR_Phases;
    }
    if (!open) return program;
    switch (program) {
        case P::Iterate_Corner_Collision: return P::Iterate_Corner_Collision_Open;
        case P::Residual_Corner_Collision: return P::Residual_Corner_Collision_Open;
        case P::Iterate_Vertex_Collision: return P::Iterate_Vertex_Collision_Open;
        default: return program;
    }
}

// The eight cells of a 2x2x2 block, one dispatch each, so one vertex SOR iteration is eight
// dispatches. Each offset is followed by its opposite corner, as {0,0,0} then {1,1,1}.
constexpr std::array<std::array<int32_t, 3>, 8> sor_pass_offsets = {
    {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 1, 0}, {0, 0, 1}}};

}  // namespace

std::array<uint32_t, 3> half_extent(std::array<uint32_t, 3> size) { return {size[0] / 2, size[1] / 2, size[2] / 2}; }

// Each test must hold on all three axes; the first failing test fixes the count. For example, 40
// gives 0 (40 / 2 = 20 is not a multiple of 8), 48 gives 1 (48 & 28 is 16), and 96 gives 2 (96 &
// 32 is 32).
int32_t multigrid_levels(std::array<int64_t, 3> n) {
    auto all = [&](auto pred) { return pred(n[0]) && pred(n[1]) && pred(n[2]); };
    if (!all([](int64_t v) { return v >= 16 && (v / 2) % 8 == 0; })) return 0;
    if (!all([](int64_t v) { return v >= 32 && (v & 28) == 0; })) return 1;
    if (!all([](int64_t v) { return v >= 64 && (v & 32) == 0; })) return 2;
    // s is 4 when every axis exceeds 127 with bit 64 clear, else 3. A 128^3 grid gives 8^3 = 512
    // coarse cells and so 2 levels; a 512^3 grid gives 32^3 = 32768, at least 16384, and so 3.
    const int s = all([](int64_t v) { return v > 127 && (v & 64) == 0; }) ? 4 : 3;
    return (n[0] >> s) * (n[1] >> s) * (n[2] >> s) >= 16384 ? 3 : 2;
}

Multigrid_Level multigrid_level(int32_t level) {
    static constexpr Multigrid_Level levels[] = {{N::Pressure, N::Divergence, N::Collision0},
                                                 {N::X1, N::B1, N::Collision1},
                                                 {N::X2, N::B2, N::Collision2},
                                                 {N::X3, N::B3, N::Collision3},
                                                 {N::X4, N::B4, N::Collision4}};
    // No range check: level must lie in 0 to 4. do_multigrid stays within 0 to 3, and the recipe
    // skips other levels.
    return levels[level];
}

void do_projection_iterate(Context& ctx, Program_Type program, int32_t level, int64_t iterations, float omega) {
    Profile_Block block(fmt::format("{} Level {} x{} ", binser::enum_name(program), level, iterations));
    const Multigrid_Level l = multigrid_level(level);
    const auto size = chain(ctx, l.x).size;
    // A call with no iterations never takes the single-dispatch path.
    const bool one_dispatch = iterations > 0 && solves_in_one_dispatch(ctx, program, size);
    const Program_Type run = program_for_level(ctx, program, level, one_dispatch);
    bind_program(ctx, run);
    set_uniform_f32(ctx, run, "omega", omega);
    set_uniform_bool(ctx, run, "u_is_top_level", level == 0);
    // The vertex program takes the size unsigned; the other programs take it signed.
    if (program == Program_Type::Iterate_Vertex_Collision)
        set_uniform_u32x3(ctx, run, "size", size);
    else
        set_uniform_i32x3_from_u32x3(ctx, run, "size", size);
    if (program == Program_Type::Iterate_Corner_Collision || program == Program_Type::Iterate_Corner_Collision_SOR ||
        program == Program_Type::Iterate_Vertex_Collision_SOR)
        set_tile_bounds(ctx, run, size);
    if (program == Program_Type::Iterate_Vertex_Collision)
        set_uniform_bool(ctx, run, "u_skip_open_tiles", ctx.skip_idle_work);
    // In the single-dispatch case the kernel runs all iterations itself; otherwise 0 is passed and
    // each dispatch is one iteration.
    if (program == Program_Type::Iterate_Corner_Collision || program == Program_Type::Iterate_Corner_Collision_SOR)
        set_uniform_i32(ctx, run, "u_tile_iterations", one_dispatch ? int32_t(iterations) : 0);
    if (one_dispatch) {
        // The result and the iterate before it land where the rotations below expect them.
        bind_level(ctx, l);
        texture_bind_image(ctx, l.x, 0, iterations);
        // With 3 iterations, images 0 and 2 are offset 3 and image 1 is offset 2. The loop then
        // rotates three times, as many times as the per-dispatch path would.
        texture_bind_image(ctx, l.x, 1, iterations - 1);
        texture_bind_image(ctx, l.x, 2, iterations);
        execute_compute(ctx, run, half_extent(size), true);
        for (int64_t it = 0; it < iterations; ++it) rotate_texture_chain(chain(ctx, l.x));
        return;
    }
    for (int64_t it = 0; it < iterations; ++it) {
        bind_level(ctx, l);
        // The vertex SOR updates offset 0 in place across the eight passes and never rotates the
        // chain.
        if (program == Program_Type::Iterate_Vertex_Collision_SOR) {
            texture_bind_image(ctx, l.x, 0, 0);
            for (const auto& offset : sor_pass_offsets) {
                set_uniform_i32x3(ctx, run, "pass_offset", offset);
                execute_compute(ctx, run, half_extent(size), true);
            }
            continue;
        }
        // Reads offset 0 through bind_level and writes offset 1; the rotation after the dispatch
        // makes the new iterate current.
        texture_bind_image(ctx, l.x, 0, 1);
        if (program == Program_Type::Iterate_Corner_Collision_SOR) {
            // The even planes first; the odd planes then read them from the spare texture.
            set_uniform_i32(ctx, run, "u_phase", 0);
            execute_compute(ctx, run, half_extent(size), true);
            // The phase 0 result in offset 1 is rebound as texture 0, so phase 1 reads the updated
            // even planes instead of the old iterate.
            texture_bind_texture(ctx, l.x, 0, 1);
            set_uniform_i32(ctx, run, "u_phase", 1);
        }
        execute_compute(ctx, run, half_extent(size), true);
        rotate_texture_chain(chain(ctx, l.x));
    }
}

void do_projection_residual(Context& ctx, int32_t level) {
    constexpr auto plain = Program_Type::Residual_Corner_Collision;
    Profile_Block block(fmt::format("{} Level {}", binser::enum_name(plain), level));
    const Multigrid_Level l = multigrid_level(level);
    const Program_Type program = program_for_level(ctx, plain, level, false);
    const auto size = chain(ctx, l.x).size;
    bind_program(ctx, program);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", size);
    set_tile_bounds(ctx, program, size);
    set_uniform_bool(ctx, program, "u_is_top_level", level == 0);
    bind_level(ctx, l);
    // The residual goes into the spare offset 1 with no rotation; do_projection_restrict reads it
    // from there.
    texture_bind_image(ctx, l.x, 0, 1);
    execute_compute(ctx, program, half_extent(size), true);
}

void do_projection_restrict(Context& ctx, int32_t level) {
    constexpr auto program = Program_Type::Restrict_2x2x2;
    Profile_Block block(fmt::format("Restrict Level {} -> {}", level, level + 1));
    const Multigrid_Level fine = multigrid_level(level);
    const Multigrid_Level coarse = multigrid_level(level + 1);
    bind_program(ctx, program);
    // Offset 1 here is the residual written by do_projection_residual, not a solution iterate.
    texture_bind_texture(ctx, fine.x, 0, 1);
    texture_bind_image(ctx, coarse.b, 0, 0);
    texture_bind_image(ctx, coarse.x, 1, 0);
    // Dispatched over the full coarse size, not half of it as the smoothers are.
    execute_compute(ctx, program, chain(ctx, coarse.b).size, true);
}

void do_projection_prolongate(Context& ctx, int32_t level) {
    constexpr auto program = Program_Type::Prolongate_Single;
    Profile_Block block(fmt::format("Prolongate Level {} -> {}", level, level - 1));
    const Multigrid_Level coarse = multigrid_level(level);
    const Multigrid_Level fine = multigrid_level(level - 1);
    // Dispatched over half the fine extent. The fine solution is read at offset 0 as a texture and
    // written in place through image 0.
    const auto half = half_extent(chain(ctx, fine.x).size);
    bind_program(ctx, program);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", half);
    set_uniform_u32(ctx, program, "u_bbox_collision_mask", blocked_faces(ctx.sim_ctx));
    texture_bind_texture(ctx, coarse.x, 0, 0);
    texture_bind_texture(ctx, fine.x, 1, 0);
    texture_bind_image(ctx, fine.x, 0, 0);
    execute_compute(ctx, program, half, true);
}

void do_multigrid(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    const int32_t levels = multigrid_levels(sim.num_voxels);
    // Velocity-leakage prevention turns off the V-cycles and triples the final SOR; for example,
    // 10 SOR iterations become 30.
    const int64_t cycles = sim.prevent_velocity_leakage ? 0 : sim.multigrid_iterations;
    const int64_t sor = sim.prevent_velocity_leakage ? 3 * sim.sor_iterations : sim.sor_iterations;
    // A relaxation weight below 1 selects the plain corner iteration; 1 or more selects the
    // red-black SOR.
    const auto smoother =
        sim.smooth_omega < 1 ? Program_Type::Iterate_Corner_Collision : Program_Type::Iterate_Corner_Collision_SOR;
    const auto solver =
        sim.solve_omega < 1 ? Program_Type::Iterate_Corner_Collision : Program_Type::Iterate_Corner_Collision_SOR;
    for (int64_t k = 0; k < cycles; ++k) {
        Profile_Block cycle(fmt::format("Cycle {}", k));
        {
            Profile_Block descent("Descent");
            for (int32_t l = 0; l < levels; ++l) {
                Profile_Block pair(fmt::format("Level {} -> {}", l, l + 1));
                // The finest level is smoothed once per pass and every coarser level twice.
                do_projection_iterate(ctx, smoother, l, l == 0 ? 1 : 2, sim.smooth_omega);
                do_projection_residual(ctx, l);
                do_projection_restrict(ctx, l);
            }
        }
        {
            Profile_Block solve("Solve");
            // Solves on level `levels`, the coarsest. With 0 levels the descent and ascent are
            // empty, and each cycle is just this solve on level 0.
            do_projection_iterate(ctx, solver, levels, sim.solve_iterations, sim.solve_omega);
        }
        {
            Profile_Block ascent("Ascent");
            for (int32_t l = levels; l >= 1; --l) {
                Profile_Block pair(fmt::format("Level {} -> {}", l, l - 1));
                do_projection_prolongate(ctx, l);
                do_projection_iterate(ctx, smoother, l - 1, l - 1 == 0 ? 1 : 2, sim.smooth_omega);
            }
        }
    }
    // Runs after the cycles with its own omega, even when the cycle count is 0.
    if (sor > 0) do_projection_iterate(ctx, Program_Type::Iterate_Corner_Collision_SOR, 0, sor, sim.sor_omega);
    // The vertex correction always uses a fixed weight of 0.5.
    if (sim.correction_iterations > 0)
        do_projection_iterate(ctx, Program_Type::Iterate_Vertex_Collision, 0, sim.correction_iterations, 0.5f);
}

void do_multigrid_recipe(Context& ctx, std::span<const Multigrid_Node> block) {
    // The coarse "Level" blocks stay open across nodes; a recipe block that does not end
    // on its starting level leaves them open until it returns.
    std::vector<std::unique_ptr<Profile_Block>> open_levels;
    for (size_t k = 0; k < block.size(); ++k) {
        const Multigrid_Node& n = block[k];
        if (k >= 1) {
            const Multigrid_Node& p = block[k - 1];
            // Moving to a coarser node restricts one step only, from p.level to p.level + 1. A
            // previous level of 4 has nothing coarser, so it only opens the profile block.
            if (n.level > p.level) {
                if (p.level >= 0 && p.level <= 3) {
                    do_projection_residual(ctx, int32_t(p.level));
                    do_projection_restrict(ctx, int32_t(p.level));
                }
                open_levels.push_back(
                    std::make_unique<Profile_Block>(fmt::format("Level {}", n.level), std::source_location::current()));
            } else if (n.level < p.level) {
                if (!open_levels.empty()) open_levels.pop_back();
                if (p.level >= 1 && p.level <= 4) do_projection_prolongate(ctx, int32_t(p.level));
            }
        }
        if (n.level < 0 || n.level > 4) continue;  // the recipe parser rejects these; stay safe
        // As in do_multigrid, a weight below 1 selects the plain iteration and 1 or more selects
        // SOR, for both the vertex and corner kinds.
        const bool jacobi = n.weight < 1;
        const Program_Type program =
            n.type == Projection_Iteration_Type::Vertex
                ? (jacobi ? Program_Type::Iterate_Vertex_Collision : Program_Type::Iterate_Vertex_Collision_SOR)
                : (jacobi ? Program_Type::Iterate_Corner_Collision : Program_Type::Iterate_Corner_Collision_SOR);
        do_projection_iterate(ctx, program, int32_t(n.level), n.iterations, float(n.weight));
    }
    while (!open_levels.empty()) open_levels.pop_back();  // innermost first
}

}  // namespace fumorant_simulator
