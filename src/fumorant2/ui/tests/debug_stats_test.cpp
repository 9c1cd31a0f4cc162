// The volume statistics as the debug window measures them: the reduction on the GPU over
// the simulator's chains, the 1332 bytes read back and decoded.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>

#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/setup/tests/sphere_emitter_scene.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/tests/step_fixture.h"
#include "fumorant2/simulator/tests/volume_textures.h"
#include "fumorant2/ui/debug_stats.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;

// Every voxel of a case gets the same texel, so each mean equals that texel and every deviation is
// 0.
struct Volume_Case {
    std::string_view name;
    uint32_t size;          // voxels on each axis
    fs::volume_textures::Texel advection, velocity;
};

class Volume_Statistics_Gl : public fs::Simulator_Gl_Test {
protected:
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        // Without a GL context the base test is skipped, so nothing else is built.
        if (IsSkipped() || HasFatalFailure()) return;
        // Only the Debug_Stats program is built. The bounds buffer is made here because the test
        // never runs the setup that would make it.
        ASSERT_TRUE(fs::build_only(ctx, {fs::Program_Type::Debug_Stats}));
        auto bounds = fs::create_ssbo(volume_bounds_bytes);
        ASSERT_TRUE(bounds);
        ctx.sim_ctx.ssbo_bounds_reduction = *bounds;
    }
    void TearDown() override {
        fs::volume_textures::delete_all(ctx);
        fs::delete_ssbo(ctx.sim_ctx.ssbo_bounds_reduction);
        // The statistics buffer is deleted only when its handle is non-zero.
        if (ctx.sim_ctx.ssbo_stats != 0) fs::delete_ssbo(ctx.sim_ctx.ssbo_stats);
        fs::release_programs(ctx);
    }

    // The chains at the case's size, every voxel alike, every collision bit set.
    void fill(const Volume_Case& c) {
        namespace vt = fs::volume_textures;
        for (N name : {N::Advection, N::Velocity, N::Collision0}) {
            // Existing chains are deleted first, so cases of different sizes, 32 and 20, each get
            // textures of their own size.
            if (ctx.textures[size_t(name)].chain_length > 0) fs::delete_texture_chain(ctx.textures[size_t(name)]);
            ASSERT_TRUE(vt::make(ctx, name, {c.size, c.size, c.size}));
        }
        const GLsizei n = GLsizei(c.size);
        const size_t voxels = size_t(n) * n * n;
        for (const auto& [name, texel] : {std::pair{N::Advection, c.advection}, std::pair{N::Velocity, c.velocity}}) {
            const vt::Field field(voxels, texel);
            // Floats are uploaded as RGBA to level 0 of the chain, the level the statistics read.
            glTextureSubImage3D(vt::handle(ctx, name, 0), 0, 0, 0, 0, n, n, n, GL_RGBA, GL_FLOAT, field.data());
        }
        const std::vector<uint8_t> mask(voxels, 1);
        // The mask is tightly packed single bytes. The default unpack alignment of 4 would expect
        // padded rows whenever the width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage3D(vt::handle(ctx, N::Collision0, 0), 0, 0, 0, 0, n, n, n, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                            mask.data());
    }

    // The voxel count is the divisor for the means. If the read fails, an empty result is returned
    // so the test goes on with the failure recorded.
    Volume_Statistics measure(double voxels) {
        EXPECT_TRUE(dispatch_volume_statistics(ctx));
        const auto bytes = read_volume_statistics(ctx);
        EXPECT_TRUE(bytes);
        return bytes ? decode_volume_statistics(*bytes, voxels) : Volume_Statistics{};
    }

    fs::Context ctx;
};

TEST_F(Volume_Statistics_Gl, MeansDeviationsAndMaximaOfUniformVolumes) {
    const Volume_Case cases[] = {
        {"smoke 0.5", 32, {0.5f, 0, 0, 0}, {0, 0, 0, 0}},
        {"velocity towards -x", 32, {0, 0, 0, 0}, {-2, 0, 0, 0}},
        {"temperature 500", 32, {0, 500, 0, 0}, {0, 0, 0, 0}},
        {"smoke 300", 32, {300, 0, 0, 0}, {0, 0, 0, 0}},
        {"a 20^3 grid of smoke 1", 20, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"empty", 32, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Volume_Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c);
        if (HasFatalFailure()) return;
        const Volume_Statistics s = measure(double(c.size) * c.size * c.size);
        const Channel_Statistics& smoke = s.channels[0];
        const Channel_Statistics& temperature = s.channels[1];
        EXPECT_DOUBLE_EQ(smoke.mean, c.advection[0]);
        EXPECT_DOUBLE_EQ(smoke.deviation, 0);
        EXPECT_DOUBLE_EQ(temperature.mean, c.advection[1]);
        EXPECT_DOUBLE_EQ(s.vector_means[0], c.velocity[0]);
        // Channel 4 holds the speed, so a velocity of -2 along x must read 2.
        EXPECT_DOUBLE_EQ(s.channels[4].mean, std::abs(c.velocity[0]));  // speed
        ASSERT_TRUE(smoke.maximum);
        EXPECT_DOUBLE_EQ(*smoke.maximum, c.advection[0]);
    }
    // The histogram and the lines of the first case.
    fill(cases[0]);
    const Volume_Statistics half = measure(32.0 * 32 * 32);
    // Every voxel of 0.5 falls in bin log2(0.5) + 24 = 23, giving 32 x 32 x 32 = 32768 counts.
    EXPECT_EQ(half.histograms[0][23], 32u * 32 * 32) << "log2(0.5) + 24";
    fill(cases[3]);
    const std::vector<std::string> lines = volume_statistics_lines(measure(32.0 * 32 * 32), {});
    // The line shows mean ± deviation ≤ maximum, each with seven decimals, followed by the channel
    // name.
    EXPECT_EQ(lines[0], "300.0000000 ± 0.0000000 ≤ 300.0000000  Smoke");
}

TEST_F(Volume_Statistics_Gl, NothingWrittenReadsNotAvailable) {
    fill({"empty", 32, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // A cleared bounds buffer holds no location, so both the location and the bounds lines print
    // n/a.
    fs::clear_ssbo_whole(ctx.sim_ctx.ssbo_bounds_reduction);  // as a frame without smoke leaves it
    const Volume_Statistics stats = measure(32.0 * 32 * 32);
    const auto bounds_bytes = read_volume_bounds(ctx);
    ASSERT_TRUE(bounds_bytes);
    const Volume_Bounds bounds = decode_volume_bounds(*bounds_bytes);
    EXPECT_FALSE(bounds.location);
    const std::vector<std::string> lines = volume_statistics_lines(stats, bounds);
    EXPECT_EQ(lines[0], "0.0000000 ± 0.0000000 ≤ 0.0000000  Smoke") << "the empty voxels wrote their maximum 0";
    EXPECT_EQ(lines.back(), "Location: n/a");
    EXPECT_EQ(lines[lines.size() - 2], "Bounds: [n/a, n/a, n/a] -> [n/a, n/a, n/a]");
}

// The statistics buffer is the debug window's, the simulator's chains are the setup's.
class Simulated_Statistics : public fs::Fluid_Step_Test {
protected:
    void SetUp() override {
        // The Debug_Stats program entry is filled in before the base SetUp runs, so whatever that
        // SetUp does with ctx.programs already finds it.
        ctx.programs[size_t(fs::Program_Type::Debug_Stats)] =
            fs::program_from_row(fs::default_programs[size_t(fs::Program_Type::Debug_Stats)]);
        fs::Fluid_Step_Test::SetUp();
    }
    void TearDown() override {
        if (ctx.sim_ctx.ssbo_stats != 0) fs::delete_ssbo(ctx.sim_ctx.ssbo_stats);
        fs::Fluid_Step_Test::TearDown();
    }
};

TEST_F(Simulated_Statistics, SmokeMeanMatchesTheAdvectionChain) {
    test_nodes::Sphere_Emitter_Scene scene;
    Setup_State state;
    const Setup_Project settings{.root = scene.project.ctx, .loop_region = {0, 100}, .playing = true};
    // Four frames of setup and simulation run without drawing, so the emitter has had time to fill
    // the advection chain.
    for (int frame = 0; frame < 4; ++frame) {
        do_simulation_setup(settings, ctx, state);
        fs::do_simulation(ctx, fs::Draw_Mode::No_Render, 0);
    }
    ASSERT_EQ(chain(N::Advection).size, (std::array<uint32_t, 3>{32, 32, 32}));
    const auto& n = scene.sim->num_voxels;
    // The voxel count comes from the simulation node's num_voxels. It must agree with the chain's
    // 32^3 before the two means can be compared.
    const double voxels = double(int64_t(n[0])) * double(int64_t(n[1])) * double(int64_t(n[2]));
    ASSERT_EQ(voxels, 32.0 * 32 * 32);

    ASSERT_TRUE(dispatch_volume_statistics(ctx));
    const auto bytes = read_volume_statistics(ctx);
    ASSERT_TRUE(bytes);
    const Volume_Statistics stats = decode_volume_statistics(*bytes, voxels);

    const std::vector<float> texels = read<float>(N::Advection, 4);
    double sum = 0;
    // Smoke is the first of the four floats in each texel, so the sum steps by 4. Dividing by the
    // voxel count gives the CPU mean that the GPU mean must match within 1e-6.
    for (size_t i = 0; i < texels.size(); i += 4) sum += texels[i];
    const double mean = sum / voxels;
    EXPECT_GT(mean, 0) << "the emitter made smoke";
    EXPECT_NEAR(stats.channels[0].mean, mean, 1e-6);
}

}  // namespace
}  // namespace fumorant2
