/*
 * Tests the diffusion planner, the kernel sizing and the GPU diffusion passes. plan_diffusion
 * turns a Simulation_Context's per-step diffusion rates into lists of per-lane variances for
 * velocity, voxel and upscaled passes, and carries small leftovers in diffusion_state from one
 * call to the next. diffusion_kernel turns one such variance vector into a half size and Gaussian
 * constants. diffusion_pass runs the compiled X, Y and Z programs on a texture chain. The GPU test
 * uploads a single spike, diffuses it, and compares every texel with a separable truncated
 * Gaussian computed on the CPU.
 */
#include "fumorant2/simulator/diffusion.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// With timestep and voxel size both 1, rate² / timestep / voxel size² reduces to rate², so
// rate_for(v) plans exactly v. Combustion mode puts smoke variance in lane 0 and leaves the other
// voxel lanes at zero, as the first test expects.
Simulation_Context unit_grid() {
    Simulation_Context sim;
    sim.timestep = 1;
    sim.voxel_size = 1;
    sim.simulation_mode = Simulation_Mode::Combustion;
    return sim;
}

// A rate whose variance per step (rate² / timestep / voxel size²) is `variance`.
float rate_for(float variance) { return std::sqrt(variance); }

// A variance of 0.05 on its own plans no voxel pass and is kept in cumulative_smoke_variance. The
// next call adds another 0.05, emits one pass of 0.1 and clears the accumulator. The velocity list
// stays empty because the test sets no force rate.
TEST(DiffusionPlan, SmallVarianceWaitsUntilItIsWorthAPass) {
    Simulation_Context sim = unit_grid();
    sim.advection_uniforms.sim.smoke_diffusion = rate_for(0.05f);
    Diffusion_Plan first = plan_diffusion(sim);
    EXPECT_TRUE(first.voxel.empty());
    EXPECT_NEAR(sim.diffusion_state.cumulative_smoke_variance, 0.05f, 1e-6);
    Diffusion_Plan second = plan_diffusion(sim);
    ASSERT_EQ(second.voxel.size(), 1u);
    EXPECT_NEAR(second.voxel[0][0], 0.1f, 1e-6);
    // The channels that do not diffuse pass nothing.
    EXPECT_EQ(second.voxel[0][1], 0.0f);
    EXPECT_EQ(sim.diffusion_state.cumulative_smoke_variance, 0.0f);
    EXPECT_TRUE(second.velocity.empty());
}

// Velocity totals of 160 and more end up as two passes of 80, so 1000 plans the same as 160, while
// 110 stays a single pass. Upscaling scales the smoke variance by the factor squared: for X4, 160
// × 16 = 2560 spread over 22 equal passes of about 116.4; for X2, 1 × 4 = 4 in one pass. The
// coarse grid still gets its own voxel passes.
TEST(DiffusionPlan, PassCountsAndVariances) {
    struct Case {
        const char* what;
        float viscosity_variance;
        float smoke_variance;
        Upscaler_Setting upscaling;
        size_t velocity_passes, voxel_passes, upscaled_passes;
        float velocity_variance, upscaled_variance;
    } cases[] = {
        {"one wide pass", 110, 0, Upscaler_Setting::None, 1, 0, 0, 110, 0},
        {"the cap splits in two", 160, 0, Upscaler_Setting::None, 2, 0, 0, 80, 0},
        {"beyond the cap", 1000, 0, Upscaler_Setting::None, 2, 0, 0, 80, 0},
        {"upscaled by four", 0, 160, Upscaler_Setting::X4, 0, 2, 22, 0, 2560.0f / 22},
        {"upscaled by two", 0, 1, Upscaler_Setting::X2, 0, 1, 1, 0, 4},
        {"nothing diffuses", 0, 0, Upscaler_Setting::X3, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Simulation_Context sim = unit_grid();
        sim.upscaling = c.upscaling;
        sim.advection_uniforms.sim.force_diffusion = rate_for(c.viscosity_variance);
        sim.advection_uniforms.sim.smoke_diffusion = rate_for(c.smoke_variance);
        Diffusion_Plan plan = plan_diffusion(sim);
        ASSERT_EQ(plan.velocity.size(), c.velocity_passes) << c.what;
        ASSERT_EQ(plan.voxel.size(), c.voxel_passes) << c.what;
        ASSERT_EQ(plan.upscaled.size(), c.upscaled_passes) << c.what;
        for (const Variance4& a : plan.velocity)
            for (float lane : a) EXPECT_NEAR(lane, c.velocity_variance, 1e-3) << c.what;
        for (const Variance4& a : plan.upscaled) EXPECT_NEAR(a[0], c.upscaled_variance, 1e-3) << c.what;
        // Every case must leave no viscosity variance carried over, whether it planned passes or
        // none.
        EXPECT_EQ(sim.diffusion_state.cumulative_viscosity_variance, 0.0f) << c.what;
    }
}

// With fast_upscaler set, the X2 setting plans no upscaled pass. In Colored_Smoke mode the colour
// variance of 2 fills lanes 1-3 and lane 0 stays 0. The temperature rate of 3 shows up in no lane.
TEST(DiffusionPlan, FastUpscalerAndColouredSmoke) {
    Simulation_Context sim = unit_grid();
    sim.upscaling = Upscaler_Setting::X2;
    sim.fast_upscaler = true;
    sim.simulation_mode = Simulation_Mode::Colored_Smoke;
    sim.advection_uniforms.sim.color_diffusion = rate_for(2);
    sim.advection_uniforms.sim.temperature_diffusion = rate_for(3);
    Diffusion_Plan plan = plan_diffusion(sim);
    EXPECT_TRUE(plan.upscaled.empty());
    ASSERT_EQ(plan.voxel.size(), 1u);
    Variance4 want = {0, 2, 2, 2};
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(plan.voxel[0][c], want[c], 1e-5) << c;
}

// A NaN force rate plans like an oversized one: two velocity passes of 80 and nothing carried
// over.
TEST(DiffusionPlan, NonFiniteRatesApplyTheCap) {
    Simulation_Context sim = unit_grid();
    sim.advection_uniforms.sim.force_diffusion = NAN;
    Diffusion_Plan plan = plan_diffusion(sim);
    ASSERT_EQ(plan.velocity.size(), 2u);
    EXPECT_FLOAT_EQ(plan.velocity[0][0], 80);
    EXPECT_EQ(sim.diffusion_state.cumulative_viscosity_variance, 0.0f);
}

// With timestep and voxel size at 0, the rate² / timestep / voxel size² ratio has a zero divisor.
// Zero rates must still plan no passes.
TEST(DiffusionPlan, ZeroRatesRunNoPassEvenWithoutATimestep) {
    Simulation_Context sim = unit_grid();
    sim.timestep = 0;
    sim.voxel_size = 0;
    Diffusion_Plan plan = plan_diffusion(sim);
    EXPECT_TRUE(plan.velocity.empty());
    EXPECT_TRUE(plan.voxel.empty());
}

// The half size is ceil(4σ) of the widest lane, rounded up to a multiple of 4 and kept between 4
// and 40. For example, variance 4.1 gives σ ≈ 2.025 and 4σ ≈ 8.1, which rounds up to 12. Negative
// variances fall to the minimum of 4.
TEST(DiffusionKernel, HalfSizeFollowsTheWidestLane) {
    struct Case {
        Variance4 variance;
        int32_t half_size;
    } cases[] = {
        {{110, 0, 0, 0}, 40},     // ceil(4 * 10.49) = 42, beyond the widest kernel
        {{0, 0, 0, 0}, 4},        // σ never below 0.1
        {{1, 4, 0, 0}, 8},        // σ = 2 gives exactly 8
        {{0, 0, 0, 4.1f}, 12},    // just over 8 rounds up
        {{-5, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        Diffusion_Kernel k = diffusion_kernel(c.variance);
        EXPECT_EQ(k.half_size, c.half_size) << c.variance[0];
    }
    // For variance 110, lane 0 gets -1/(2·110) = -1/220. Lane 1 at variance 0 uses σ = 0.1, giving
    // -1/(2·0.01) = -50. Its neighbours then weigh about exp(-50), so the total weight, and its
    // reciprocal, are about 1.
    Diffusion_Kernel k = diffusion_kernel({110, 0, 0, 0});
    EXPECT_NEAR(k.negative_reciprocal_half_sigma_squared[0], -1.0 / 220, 1e-7);
    EXPECT_NEAR(k.negative_reciprocal_half_sigma_squared[1], -1.0 / 0.02, 1e-3);
    EXPECT_NEAR(k.reciprocal_total_weight[1], 1.0, 1e-6);
}

// Tests fill ctx themselves. TearDown frees every texture chain in ctx and its programs, so a test
// that stops on a failed assertion still releases them.
class DiffusionPrograms : public Simulator_Gl_Test {
protected:
    void TearDown() override {
        for (Texture_Swap_Chain& c : ctx.textures) delete_texture_chain(c);
        release_programs(ctx);
    }
    Context ctx;
};

TEST_F(DiffusionPrograms, DeltaMatchesTheTruncatedGaussianForEveryKernel) {
    // All thirty: X, Y and Z for every half size.
    for (size_t i = 0; i < 30; ++i) {
        size_t slot = size_t(Program_Type::DiffusionX_4) + i;
        ctx.programs[slot] = program_from_row(default_programs[slot]);
    }
    ASSERT_TRUE(compile_programs(ctx, false));

    // 28 is no multiple of the groups' 8 along the axis: the last group runs past the
    // grid and must still stage the taps that lie inside.
    for (const int n : {32, 28}) {
        // The Velocity chain is rebuilt for each grid size as RGBA16F with clamped addressing,
        // replacing the one ctx held.
        Texture_Swap_Chain& chain = ctx.textures[size_t(Texture_Name::Velocity)];
        delete_texture_chain(chain);
        chain = *make_texture_chain({Texture_Name::Velocity, 2, Internal_Texture_Format::RGBA16F, false,
                                     Texture_Addressing_Mode::Clamp, {uint32_t(n), uint32_t(n), uint32_t(n)}, false});
        // On two faces, so that matter reaching beyond them must be lost, not folded back.
        const int px = 0, py = n / 2, pz = n - 1;
        constexpr float delta = 1000;
        for (int32_t half = 4; half <= 40; half += 4) {
            float sigma = float(half) / 4;
            // σ = half / 4 puts 4σ exactly on half, which the assertion checks before the pass.
            // Lane 1 gets variance 0.01 (σ = 0.1), so its spike should stay in place, and the lane
            // 1 check below relies on that.
            Variance4 variance = {sigma * sigma, 0.01f, sigma * sigma, sigma * sigma};
            ASSERT_EQ(diffusion_kernel(variance).half_size, half);
            // A spike of 1000 sits in all four channels of one texel, with every other texel zero.
            std::vector<float> texels(size_t(n) * n * n * 4, 0.0f);
            for (int c = 0; c < 4; ++c) texels[(size_t((pz * n + py) * n + px)) * 4 + size_t(c)] = delta;
            texture_chain_clear(chain, 1);
            // As floats: the driver converts them to the chain's half floats.
            glTextureSubImage3D(GLuint(chain.current_handle), 0, 0, 0, 0, n, n, n, GL_RGBA, GL_FLOAT, texels.data());

            // The barrier makes the shader writes visible to glGetTextureImage, whose size
            // argument counts bytes, four per float.
            diffusion_pass(ctx, Texture_Name::Velocity, variance);
            glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
            glGetTextureImage(GLuint(chain.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4),
                              texels.data());

            // Reference weights are w[k] = exp(-k²/2σ²) normalised over -half..half, so one axis
            // sums to 1 inside the kernel, and weight() is 0 beyond half. For half 4 and σ 1, the
            // total is about 2.507 and w[0] ≈ 0.399. Each texel expects delta times the product of
            // its three axis weights, with no mass folded back from outside the grid.
            std::vector<double> w(size_t(half) + 1);
            double total = 0;
            for (int k = -half; k <= half; ++k) total += std::exp(-double(k * k) / (2.0 * sigma * sigma));
            for (int k = 0; k <= half; ++k) w[size_t(k)] = std::exp(-double(k * k) / (2.0 * sigma * sigma)) / total;
            auto weight = [&](int d) { return std::abs(d) <= half ? w[size_t(std::abs(d))] : 0.0; };
            int wrong = 0;
            for (int z = 0; z < n; ++z)
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        const float* got = &texels[size_t((z * n + y) * n + x) * 4];
                        double want = delta * weight(x - px) * weight(y - py) * weight(z - pz);
                        bool centre = x == px && y == py && z == pz;
                        // Half floats are staged and stored after each axis: three roundings
                        // of up to 2^-10 each (the driver may truncate).
                        wrong += std::abs(got[0] - want) > 3.5e-3 * want + 1e-5;
                        wrong += std::abs(got[1] - (centre ? delta : 0.0)) > 1e-5 + 3.5e-3 * delta * centre;
                    }
            EXPECT_EQ(wrong, 0) << "n = " << n << ", K = " << half;
        }
    }
}

}  // namespace
}  // namespace fumorant_simulator
