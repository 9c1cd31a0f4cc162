/*
 * Tests the fluid step. Some tests check the choice of advection program, injection program and
 * multigrid depth without running anything. Others run whole steps on the GPU through
 * Fluid_Step_Test: they write textures, run do_step, do_projection or do_multigrid_recipe, and
 * judge the result by reading textures back or by the trace of pass labels and the number of
 * ctx.yield calls. Helpers build a smooth seeded random velocity field and measure its corner
 * divergence, which one projection must cut tenfold.
 */
#include "fumorant2/simulator/fluid_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/simulator/multigrid.h"
#include "fumorant2/simulator/projection.h"
#include "step_fixture.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// The program follows from voxel mode, velocity mode, accuracy and whether an upscaled grid is
// present; four combinations are checked.
TEST(FluidStepChoice, AdvectionProgramByModes) {
    using M = Advection_Mode;
    using A = Advection_Accuracy;
    struct Case {
        M voxel, velocity;
        A accuracy;
        bool upscaled;
        Program_Type expected;
    } cases[] = {
        {M::Linear, M::Linear, A::First_Order, false, Program_Type::Advect_Linear_Linear_First_NoUpscale},
        {M::Cubic, M::Linear, A::Fourth_Order, false, Program_Type::Advect_Cubic_Linear_Fourth_NoUpscale},
        {M::Linear, M::Cubic, A::Second_Order, true, Program_Type::Advect_Linear_Cubic_Second_Upscale},
        {M::Cubic, M::Cubic, A::Fourth_Order, true, Program_Type::Advect_Cubic_Cubic_Fourth_Upscale},
    };
    for (const Case& c : cases)
        EXPECT_EQ(advection_program(c.voxel, c.velocity, c.accuracy, c.upscaled), c.expected)
            << binser::enum_name(c.expected);
}

// Shape depth picks the smallest fitting program: up to 2 (including -1) gives 2, 3-4 gives 4, 5-8
// gives 8, and 9-21 gives 16. Depth 22 and deeper have no program, and a step then skips the
// injection pass.
TEST(FluidStepChoice, InjectionProgramByShapeDepth) {
    struct Case {
        Simulation_Mode mode;
        int64_t depth;
        std::optional<Program_Type> expected;
    } cases[] = {
        {Simulation_Mode::Combustion, -1, Program_Type::Inject_Combustion_2},
        {Simulation_Mode::Combustion, 2, Program_Type::Inject_Combustion_2},
        {Simulation_Mode::Combustion, 3, Program_Type::Inject_Combustion_4},
        {Simulation_Mode::Colored_Smoke, 4, Program_Type::Inject_Colored_Smoke_4},
        {Simulation_Mode::Colored_Smoke, 5, Program_Type::Inject_Colored_Smoke_8},
        {Simulation_Mode::Combustion, 8, Program_Type::Inject_Combustion_8},
        {Simulation_Mode::Combustion, 9, Program_Type::Inject_Combustion_16},
        {Simulation_Mode::Colored_Smoke, 21, Program_Type::Inject_Colored_Smoke_16},
        {Simulation_Mode::Combustion, 22, std::nullopt},
        {Simulation_Mode::Colored_Smoke, 40, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(injection_program(c.mode, c.depth), c.expected) << c.depth;
}

// These are the expected coarse level counts per grid for the default cycle. A grid with 8 along
// one axis or an odd 15 gets none, and 48 gets fewer than 32.
TEST(FluidStepChoice, CoarseLevelsOfTheDefaultCycle) {
    struct Case {
        std::array<int64_t, 3> n;
        int32_t levels;
    } cases[] = {
        {{96, 96, 96}, 2},   {{128, 128, 128}, 2}, {{320, 320, 320}, 3}, {{8, 64, 64}, 0},
        {{64, 64, 15}, 0},   {{16, 16, 16}, 1},    {{32, 32, 32}, 2},    {{48, 48, 48}, 1},
        {{256, 256, 256}, 2}, {{64, 64, 64}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(multigrid_levels(c.n), c.levels) << c.n[0] << " " << c.n[1] << " " << c.n[2];
}

}  // namespace
}  // namespace fumorant_simulator

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// True when no entry is NaN or infinite, and also for an empty vector.
bool all_finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// Twenty steps from a sphere emitter must keep velocity and voxel data finite and lift more than 1
// of channel 0 into the column x, y 12-19, z 14-31 of the 32³ grid. The distance-field buffer is
// deleted once the textures are read back.
TEST_F(Fluid_Step_Test, SphereEmitterMakesAPlume) {
    auto& sim = ctx.sim_ctx;
    add_sphere_emitter();
    for (int step = 0; step < 20; ++step) do_step(ctx);
    const auto velocity = read<float>(N::Velocity, 4);
    const auto voxels = read<float>(N::Advection, 4);
    delete_ssbo(sim.ssbo_distance_fields);
    EXPECT_TRUE(all_finite(velocity));
    EXPECT_TRUE(all_finite(voxels));
    float above = 0;
    for (int z = 14; z < 32; ++z)
        for (int y = 12; y < 20; ++y)
            for (int x = 12; x < 20; ++x) above += voxels[size_t(((z * 32 + y) * 32 + x) * 4)];
    EXPECT_GT(above, 1.0f);
}

}  // namespace
}  // namespace fumorant_simulator

namespace fumorant_simulator {
namespace {

// The largest |divergence| over the corners the solver owns (no zero index component),
// from the velocity at the voxel centres around each corner.
float max_divergence(const std::vector<float>& v, int n) {
    // at() indexes RGBA voxels laid out with x fastest, then y, then z.
    auto at = [&](int x, int y, int z, int c) { return v[size_t(((z * n + y) * n + x) * 4 + c)]; };
    float worst = 0;
    for (int z = 1; z < n; ++z)
        for (int y = 1; y < n; ++y)
            for (int x = 1; x < n; ++x) {
                float d = 0;
                // Corner (x, y, z) is surrounded by voxel centres x-1..x, y-1..y and z-1..z, and
                // each component counts +1 on the high side and -1 on the low side. That gives
                // four differences per axis, so d/4 is their average. For example, with vx = x
                // everywhere, each x difference is 1, d = 4 and the result is 1.
                for (int k = 0; k < 8; ++k) {
                    const int ox = k & 1, oy = (k >> 1) & 1, oz = k >> 2;
                    const int vx = x - 1 + ox, vy = y - 1 + oy, vz = z - 1 + oz;
                    d += (ox ? 1 : -1) * at(vx, vy, vz, 0) + (oy ? 1 : -1) * at(vx, vy, vz, 1) +
                         (oz ? 1 : -1) * at(vx, vy, vz, 2);
                }
                worst = std::max(worst, std::abs(d / 4));
            }
    return worst;
}

// A seeded random velocity, smooth at the scale of a few voxels: random vectors on a
// coarse lattice every `cell` voxels, interpolated trilinearly.
std::vector<float> random_velocity(int n, uint32_t seed, int cell) {
    // The lattice holds n/cell + 2 points per axis so that ix + 1 stays inside. For n = 32 and
    // cell = 2 that is 18 points, and x = 31 reaches ix = 15, ix + 1 = 16.
    const int m = n / cell + 2;
    std::vector<float> coarse(size_t(m) * m * m * 3);
    uint32_t state = seed;
    for (float& c : coarse) {
        // A linear congruential step, whose top 24 bits map to [0, 1) and then to [-1, 1). The
        // seed fixes the sequence, so every run sees the same field.
        state = state * 1664525u + 1013904223u;
        c = float(state >> 8) / float(1u << 24) * 2 - 1;
    }
    auto lattice = [&](int x, int y, int z, int c) { return coarse[size_t(((z * m + y) * m + x) * 3 + c)]; };
    std::vector<float> v(size_t(n) * n * n * 4);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float fx = float(x) / cell, fy = float(y) / cell, fz = float(z) / cell;
                const int ix = int(fx), iy = int(fy), iz = int(fz);
                const float tx = fx - ix, ty = fy - iy, tz = fz - iz;
                // Only the first three channels are filled; the fourth stays 0 from the vector's
                // initialisation.
                for (int c = 0; c < 3; ++c) {
                    float sum = 0;
                    for (int k = 0; k < 8; ++k) {
                        const int ox = k & 1, oy = (k >> 1) & 1, oz = k >> 2;
                        sum += (ox ? tx : 1 - tx) * (oy ? ty : 1 - ty) * (oz ? tz : 1 - tz) *
                               lattice(ix + ox, iy + oy, iz + oz, c);
                    }
                    v[size_t(((z * n + y) * n + x) * 4 + c)] = sum;
                }
            }
    return v;
}

// An empty recipe means the default cycle. Both it and an explicit three-node recipe must lower
// the largest corner divergence at least tenfold in one projection.
TEST_F(Fluid_Step_Test, OneProjectionCutsTheDivergence) {
    struct Case {
        const char* what;
        std::vector<std::vector<Multigrid_Node>> recipe;
    } cases[] = {
        {"default cycle", {}},
        {"three-line recipe",
         {{{0, Projection_Iteration_Type::Corner, 4, 0.8},
           {1, Projection_Iteration_Type::Corner, 4, 0.8},
           {0, Projection_Iteration_Type::Corner, 4, 0.8}}}},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.projection_recipe = c.recipe;
        write(N::Velocity, random_velocity(32, 7, 2), 4);
        const float before = max_divergence(read<float>(N::Velocity, 4), 32);
        do_projection(ctx);
        const float after = max_divergence(read<float>(N::Velocity, 4), 32);
        EXPECT_LE(after * 10, before) << c.what << ": " << before << " -> " << after;
    }
}

}  // namespace
}  // namespace fumorant_simulator

namespace fumorant_simulator {
namespace {

// Counts ctx.yield calls during do_step and is reset before each case.
int yields = 0;
void count_yield() { ++yields; }

// Counts labels equal to name; a label that only starts with name does not count.
int count_of(const Trace& trace, std::string_view name) {
    return int(std::count(trace.begin(), trace.end(), name));
}

bool has_prefix(const Trace& trace, std::string_view prefix) {
    return std::any_of(trace.begin(), trace.end(), [&](const std::string& s) { return s.starts_with(prefix); });
}

// The expected yields are four plus one per projection, plus one more when in_debugger is set: 5
// for one projection, 7 for three. A recipe of three blocks gives three projections even though
// projection_iterations asks for five. Each projection traces one "Gradient", and the last is
// labelled "Projection " with index projections - 1. Depth 22 drops the injection pass without
// changing the yield count.
TEST_F(Fluid_Step_Test, PassTraceAndYields) {
    using Node = Multigrid_Node;
    constexpr auto corner = Projection_Iteration_Type::Corner;
    struct Case {
        const char* what;
        int64_t iterations;
        std::vector<std::vector<Node>> recipe;
        int64_t depth;
        bool debugger;
        int projections;
        int expected_yields;
        bool injects;
    } cases[] = {
        {"one projection", 1, {}, 1, false, 1, 5, true},
        {"three projections", 3, {}, 1, false, 3, 7, true},
        {"a recipe of three blocks wins", 5, {{{0, corner, 2, 0.8}}, {{0, corner, 2, 0.8}}, {{0, corner, 2, 0.8}}},
         1, false, 3, 7, true},
        {"debugger shows the divergence", 1, {}, 1, true, 1, 6, true},
        {"depth 21 still injects", 1, {}, 21, false, 1, 5, true},
        {"depth 22 skips the injection", 1, {}, 22, false, 1, 5, false},
    };
    ctx.yield = &count_yield;
    for (const Case& c : cases) {
        auto& sim = ctx.sim_ctx;
        sim.projection_iterations = c.iterations;
        sim.projection_recipe = c.recipe;
        sim.uniforms_distance_ops_max_depth = c.depth;
        sim.debug_data.in_debugger = c.debugger;
        trace.clear();
        yields = 0;
        do_step(ctx);
        EXPECT_EQ(yields, c.expected_yields) << c.what;
        EXPECT_EQ(count_of(trace, "Gradient"), c.projections) << c.what;
        EXPECT_EQ(count_of(trace, "Sim: Non Advect Forwards"), c.injects ? 1 : 0) << c.what;
        EXPECT_EQ(count_of(trace, "Sim: Advect Only Forwards"), 1) << c.what;
        EXPECT_EQ(count_of(trace, "Sim: Diffusion"), 1) << c.what;
        EXPECT_EQ(count_of(trace, "Sim: Vorticity + Vorticles"), 1) << c.what;
        EXPECT_FALSE(has_prefix(trace, "Extrapolate Upscaled")) << c.what;
        EXPECT_EQ(count_of(trace, "Projection " + std::to_string(c.projections - 1)), 1) << c.what;
    }
}

// Without upscaling no upscaled pass runs. X2 runs one extrapolation plus both upscaled advection
// passes, and the fast upscaler keeps only the extrapolation. Advection_Upscaled rotates once for
// the extrapolation and once for the advection pair, so X2 returns to its starting index and the
// fast case flips it.
TEST_F(Fluid_Step_Test, UpscalingPassesFollowTheFastUpscaler) {
    struct Case {
        Upscaler_Setting upscaling;
        bool fast;
        int extrapolations, advections;
    } cases[] = {
        {Upscaler_Setting::None, false, 0, 0},
        {Upscaler_Setting::X2, false, 1, 1},
        {Upscaler_Setting::X2, true, 1, 0},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.upscaling = c.upscaling;
        ctx.sim_ctx.fast_upscaler = c.fast;
        trace.clear();
        // The index is taken before the step so the rotation count can be checked modulo the
        // chain's two textures.
        const int64_t index = chain(N::Advection_Upscaled).current_index;
        do_step(ctx);
        EXPECT_EQ(count_of(trace, "Extrapolate UpscaledCollider Voxel Data"), c.extrapolations) << int(c.upscaling);
        EXPECT_EQ(count_of(trace, "Sim: Only Advect Upscale"), c.advections) << int(c.upscaling);
        EXPECT_EQ(count_of(trace, "Sim: Non Advect Upscale"), c.advections) << int(c.upscaling);
        const int rotations = c.extrapolations + c.advections;
        EXPECT_EQ(chain(N::Advection_Upscaled).current_index, (index + rotations) % 2) << int(c.upscaling);
    }
}

// Four steps at depths 22, 30, 4 and 22, three of them too deep, must log exactly two reports, one
// of them naming depth 22.
TEST_F(Fluid_Step_Test, TooDeepShapesAreReportedOnce) {
    testsupport::Log_Capture log;
    const int64_t depths[] = {22, 30, 4, 22};
    for (int64_t depth : depths) {
        ctx.sim_ctx.uniforms_distance_ops_max_depth = depth;
        do_step(ctx);
    }
    const auto reports = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("Emitter shapes nested") != std::string::npos;
    });
    EXPECT_EQ(reports, 2) << log.all();
    EXPECT_TRUE(log.contains("Emitter shapes nested 22 deep"));
}

}  // namespace
}  // namespace fumorant_simulator

namespace fumorant_simulator {
namespace {

// With no solver passes each projection's pressure is its divergence over 9 (0.1 for an
// extra divergence of 0.9 deep inside the grid). After the last projection the current
// Pressure holds the sum, whichever texture of its chain was current.
TEST_F(Fluid_Step_Test, PressureEndsAsTheSumOfTheProjections) {
    // One full simulation with three projections runs before the cases so the sizes can be
    // compared. The solver iteration counts are then zeroed for every case.
    auto& sim = ctx.sim_ctx;
    sim.projection_iterations = 3;
    do_simulation(ctx, Draw_Mode::No_Render, 0);  // the accumulator grows to the grid
    ASSERT_EQ(chain(N::Pressure_Accumulate).size, chain(N::Pressure).size);
    sim.multigrid_iterations = 0;
    sim.sor_iterations = 0;
    sim.correction_iterations = 0;
    struct Case {
        int64_t projections;
        bool rotated;
    } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        sim.projection_iterations = c.projections;
        // The chain is rotated only when its current index differs from the one the case wants, so
        // the cases cover sums ending in either texture.
        if (c.rotated != (chain(N::Pressure).current_index == 1)) rotate_texture_chain(ctx.textures[size_t(N::Pressure)]);
        write(N::Velocity, std::vector<float>(size_t(32) * 32 * 32 * 4, 0.0f), 4);
        // Zero velocity leaves the 0.9 extra divergence as the only source. The centre voxel (16,
        // 16, 16) should then hold 0.1, 0.2 or 0.3 within 2e-3.
        write(N::Extra_Divergence, std::vector<float>(size_t(32) * 32 * 32, 0.9f), 1);
        do_projection(ctx);
        const auto pressure = read<float>(N::Pressure, 1);
        EXPECT_NEAR(pressure[(16 * 32 + 16) * 32 + 16], 0.1f * float(c.projections), 2e-3)
            << c.projections << " " << c.rotated;
    }
}

}  // namespace
}  // namespace fumorant_simulator

namespace fumorant_simulator {
namespace {

// The solver blocks of one recipe block, in order; a level outside 0-4 runs nothing.
TEST_F(Fluid_Step_Test, RecipeBlockSchedule) {
    constexpr auto corner = Projection_Iteration_Type::Corner;
    // Each node traces its iteration with level and count. Stepping to a deeper level adds a
    // residual and a restrict, and stepping back adds a prolongate. Weight 0.8 names the plain
    // corner iteration and 1.5 the SOR one. For level 7 the restrict 0 -> 1 and the "Level 7"
    // label are still traced, but nothing iterates there and no prolongate follows.
    struct Case {
        const char* what;
        std::vector<Multigrid_Node> block;
        Trace expected;
    } cases[] = {
        {"down and back up",
         {{0, corner, 4, 0.8}, {1, corner, 4, 0.8}, {0, corner, 4, 0.8}},
         {"Iterate_Corner_Collision Level 0 x4 ", "Residual_Corner_Collision Level 0", "Restrict Level 0 -> 1",
          "Level 1", "Iterate_Corner_Collision Level 1 x4 ", "Prolongate Level 1 -> 0",
          "Iterate_Corner_Collision Level 0 x4 "}},
        {"no such level",
         {{0, corner, 1, 1.5}, {7, corner, 4, 0.8}, {0, corner, 1, 1.5}},
         {"Iterate_Corner_Collision_SOR Level 0 x1 ", "Residual_Corner_Collision Level 0", "Restrict Level 0 -> 1",
          "Level 7", "Iterate_Corner_Collision_SOR Level 0 x1 "}},
    };
    // Each case starts from an empty trace, and the whole trace must match in order.
    for (const Case& c : cases) {
        trace.clear();
        do_multigrid_recipe(ctx, c.block);
        EXPECT_EQ(trace, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace fumorant_simulator
