/*
 * Tests the simulation frame: the blend weight curves, a hard reset of every grid, the debug
 * blocks a frame emits for each draw mode and loop flag, the swap of chains of unequal size, and
 * capturing a loop and then blending back towards it. The fixture compiles the fluid step
 * programs, creates the vorticle buffer and the table chains, and sets a 32³ voxel count. Frames
 * are then run through `do_simulation`, and GL debug group messages are recorded into `trace` so
 * the block order can be compared.
 */
#include "fumorant2/simulator/simulation_frame.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/texture_table.h"
#include "step_fixture.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

TEST(BlendWeight, Curves) {
    struct Case {
        Blending_Curve curve;
        float t, w;
    };
    // Quadratic, cubic and quintic are t², t³ and t⁵, so 0.5 gives 0.25, 0.125 and 0.03125. The
    // out-of-range curve 6 yields 0.
    const Case cases[] = {
        {Blending_Curve::Linear, 0.25f, 0.25f},          {Blending_Curve::Smoothstep, 0.5f, 0.5f},
        {Blending_Curve::Quadratic_Smoothstep, 1, 1},     {Blending_Curve::Quadratic_Smoothstep, 0, 0},
        {Blending_Curve::Quadratic, 0.5f, 0.25f},        {Blending_Curve::Cubic, 0.5f, 0.125f},
        {Blending_Curve::Quintic, 0.5f, 0.03125f},       {Blending_Curve(6), 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(blend_weight(c.curve, c.t), c.w) << int(c.curve);
}

// The frame's own blocks, without those of the fluid step it runs.
Trace frame_blocks(const Trace& trace) {
    Trace own;
    for (const std::string& name : trace)
        if (name.starts_with("Simulator:") || name.starts_with("Sim: Looping") || name.starts_with("Sim: Swap"))
            own.push_back(name);
    return own;
}

// Every chain of the table made at its start-up size, with the programs the frame and
// its fluid step use.
class Simulation_Frame : public Simulator_Gl_Test {
protected:
    // Each fluid step program is loaded from its default row before all are compiled. The vorticle
    // buffer holds 48 bytes per pool entry. num_voxels is set after the chains are made, and the
    // first frame brings Velocity to 32³.
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (Program_Type t : fluid_step_programs())
            ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
        ASSERT_TRUE(compile_programs(ctx, false));
        ctx.sim_ctx.ssbo_vorticles = *create_ssbo(uint64_t(vorticles_pool_size) * 48);
        ASSERT_TRUE(make_table_chains(ctx));
        ctx.sim_ctx.num_voxels = {32, 32, 32};
        // Routes GL debug messages into `trace` for the whole test.
        glDebugMessageCallback(record_block, &trace);
    }
    void TearDown() override {
        gl_debug::enable();  // the trace dies with the test
        delete_table_chains(ctx);
        release_programs(ctx);
        delete_ssbo(ctx.sim_ctx.ssbo_vorticles);
    }

    template <typename T>
    std::vector<T> read(Texture_Name name, GLenum format, GLenum type, int channels) {
        const auto& c = ctx.textures[size_t(name)];
        std::vector<T> texels(size_t(c.size[0]) * c.size[1] * c.size[2] * channels);
        glGetTextureImage(c.current_handle, 0, format, type, GLsizei(texels.size() * sizeof(T)), texels.data());
        return texels;
    }

    void fill(Texture_Name name, float value) {
        // Writes `value` to all four channels of every texel through image unit 0, with a dispatch
        // over the texture's full size.
        bind_program(ctx, Program_Type::Init);
        set_uniform_f32x4(ctx, Program_Type::Init, "init_value", {value, value, value, value});
        texture_bind_image(ctx, name, 0, 0);
        execute_compute(ctx, Program_Type::Init, ctx.textures[size_t(name)].size, true);
    }

    Context ctx;
    Trace trace;
};

TEST_F(Simulation_Frame, HardResetInitialisesEveryGrid) {
    // Velocity is filled with 3 first, so reading zeros afterwards shows the reset cleared it.
    fill(N::Velocity, 3);
    ctx.sim_ctx.should_hard_reset = true;
    ctx.sim_ctx.should_soft_reset = true;  // a hard reset wins
    ctx.sim_ctx.diffusion_state.cumulative_smoke_variance = 4;
    testsupport::Log_Capture log;
    do_simulation(ctx, Draw_Mode::No_Render, 0);
    glFinish();
    EXPECT_TRUE(log.contains("Hard reset state"));
    EXPECT_FALSE(log.contains("Soft reset state"));
    EXPECT_EQ(ctx.textures[size_t(N::Velocity)].size, (Size3{32, 32, 32}));
    EXPECT_EQ(ctx.sim_ctx.diffusion_state.cumulative_smoke_variance, 0);

    for (uint8_t byte : read<uint8_t>(N::Collision0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, 1)) {
        ASSERT_EQ(byte, 255);
    }
    const auto sdf = read<float>(N::Animation_SDF_Velocity0, GL_RGBA, GL_FLOAT, 4);
    ASSERT_FALSE(sdf.empty());
    // After the reset the SDF grid's fourth channel holds 17 and the other channels hold 0.
    for (size_t i = 0; i < sdf.size(); ++i) ASSERT_EQ(sdf[i], i % 4 == 3 ? 17.0f : 0.0f) << i;
    for (float v : read<float>(N::Velocity, GL_RGBA, GL_FLOAT, 4)) ASSERT_EQ(v, 0.0f);
}

TEST_F(Simulation_Frame, PassTraceFollowsTheFlags) {
    struct Case {
        const char* what;
        Draw_Mode mode;
        bool step_loop;
        Trace expected;
    };
    const std::string swap_velocity = "Sim: Swap Texture Velocity Slot 0 <==> Texture Velocity_Sync Slot 0";
    const std::string swap_advection = "Sim: Swap Texture Advection Slot 0 <==> Texture Advection_Sync Slot 0";
    const Case cases[] = {
        {"quiet", Draw_Mode::No_Render, false, {"Simulator: Step", "Sim: Looping Cache and Blend"}},
        {"drawn", Draw_Mode::Raytracer, false,
         {"Simulator: Step", "Sim: Looping Cache and Blend", "Simulator: Render"}},
        {"looping", Draw_Mode::No_Render, true,
         {"Simulator: Step", "Sim: Looping Step", swap_velocity, swap_advection, swap_advection, swap_velocity,
          "Sim: Looping Cache and Blend"}},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.should_step_loop = c.step_loop;
        trace.clear();
        do_simulation(ctx, c.mode, 0);
        EXPECT_EQ(frame_blocks(trace), c.expected) << c.what;
        // After every frame no program stays bound.
        EXPECT_EQ(ctx.current_bound_program, 0u) << c.what;
    }
}

TEST_F(Simulation_Frame, SwapOfUnequalChainsStaysInTheSmallerOne) {
    // Without a loop the frame sizes Velocity_Sync at 8³, so the swap pairs a 32³ chain with an 8³
    // one.
    do_simulation(ctx, Draw_Mode::No_Render, 0);  // Velocity 32^3, Velocity_Sync 8^3 without a loop
    ASSERT_EQ(ctx.textures[size_t(N::Velocity_Sync)].size, (Size3{8, 8, 8}));
    fill(N::Velocity, 1);
    fill(N::Velocity_Sync, 2);
    do_swap(ctx, N::Velocity, N::Velocity_Sync);
    glFinish();
    for (float v : read<float>(N::Velocity_Sync, GL_RED, GL_FLOAT, 1)) ASSERT_EQ(v, 1.0f);
    const auto velocity = read<float>(N::Velocity, GL_RED, GL_FLOAT, 1);
    for (size_t z = 0; z < 32; ++z)
        for (size_t y = 0; y < 32; ++y)
            for (size_t x = 0; x < 32; ++x) {
                const bool inside = x < 8 && y < 8 && z < 8;
                // Only the 8³ corner is exchanged: Velocity receives 2 there and keeps its 1
                // elsewhere, while all of Velocity_Sync receives 1.
                ASSERT_EQ(velocity[(z * 32 + y) * 32 + x], inside ? 2.0f : 1.0f) << x << " " << y << " " << z;
            }
}

TEST_F(Simulation_Frame, LoopCaptureThenDynamicBlend) {
    auto& sim = ctx.sim_ctx;
    sim.looping_mode = Simulation_Looping_Mode::Loop_Simulation;
    do_simulation(ctx, Draw_Mode::No_Render, 0);  // the loop chains grow to the grid
    // Loop mode grows Velocity_Sync to the full grid before any capture.
    ASSERT_EQ(ctx.textures[size_t(N::Velocity_Sync)].size, (Size3{32, 32, 32}));

    fill(N::Velocity, 4);
    sim.should_capture_loop = true;
    do_simulation(ctx, Draw_Mode::No_Render, 0);
    sim.should_capture_loop = false;

    fill(N::Velocity, 8);
    sim.should_blend_loop = true;
    sim.blending_mode = Blending_Mode::Dynamic_Blend;
    sim.blending_curve = Blending_Curve::Quadratic;
    sim.looped_progress_fraction = 0.5f;  // weight 0.25: a quarter of the way from main to captured
    do_simulation(ctx, Draw_Mode::No_Render, 0);
    glFinish();
    // Blend: 8 + (4 − 8) × 0.25 = 7. The captured copy keeps its 4.
    for (float v : read<float>(N::Velocity, GL_RED, GL_FLOAT, 1)) ASSERT_EQ(v, 7.0f);
    for (float v : read<float>(N::Velocity_Sync, GL_RED, GL_FLOAT, 1)) ASSERT_EQ(v, 4.0f);
}

}  // namespace
}  // namespace fumorant_simulator
