/*
 * Turns per-channel diffusion rates into separable Gaussian blur passes. Each step adds rate² /
 * timestep / voxel_size² of variance per channel, capped at 160. A channel applies its variance
 * only once the total reaches 1/16. Each variance is split into passes no wider than
 * max_pass_variance. Each pass blurs along X, Y and Z with one of ten programs per axis, chosen by
 * the kernel half size. Velocity, the voxel fields and, when the full upscaler runs, the upscaled
 * field get separate pass lists.
 */
#include "fumorant2/simulator/diffusion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant_simulator {

namespace {

// The largest variance one pass applies: σ = 10.999, whose kernel still fits K = 40.
constexpr float max_pass_variance = 120.978004f;
// The most variance a channel can carry, so one step never plans more than two passes.
constexpr float cumulative_cap = 160.0f;
// Below this a channel's variance waits for later steps.
constexpr float apply_threshold = 0.0625f;

// Adds one step's variance and gives what is applied now. A channel without diffusion adds
// nothing even when the step or voxel size is 0, where the quotient would be NaN and take
// the cap.
float accrue(float& cumulative, float rate, float timestep, float voxel_size) {
    // For example, rate 0.5, timestep 0.1 and voxel size 0.25 give 0.25 / 0.1 / 0.0625 = 40.
    float added = rate == 0.0f ? 0.0f : rate * rate / timestep / (voxel_size * voxel_size);
    float sum = cumulative + added;
    // A NaN sum falls back to the cap, not to NaN.
    cumulative = std::isnan(sum) ? cumulative_cap : std::min(sum, cumulative_cap);
    // At or above the threshold the whole amount is applied and the total drops to 0. Below it,
    // for example 0.05, the amount waits and the next step's addition may push it over.
    float applied = cumulative >= apply_threshold ? cumulative : 0.0f;
    float rest = cumulative - applied;
    cumulative = std::isnan(rest) ? 0.0f : std::max(rest, 0.0f);
    return applied;
}

// For example, 250 / 120.978 is about 2.07, which gives 3 passes; a variance of 0 gives 0 passes.
int32_t pass_count(float variance) { return int32_t(std::ceil(variance / max_pass_variance)); }

// Splits a vector of variances into equal passes per lane; lanes that need fewer passes
// than the others are done early and pass zero afterwards.
std::vector<Variance4> split(Variance4 variance) {
    std::array<int32_t, 4> counts{};
    int32_t count = 0;
    for (size_t c = 0; c < 4; ++c) {
        counts[c] = pass_count(variance[c]);
        count = std::max(count, counts[c]);
    }
    Variance4 per_pass{};
    // The max with 1 avoids dividing by zero for lanes that need no pass.
    for (size_t c = 0; c < 4; ++c) per_pass[c] = variance[c] / float(std::max(counts[c], 1));
    std::vector<Variance4> passes;
    Variance4 remaining = variance;
    for (int32_t j = 0; j < count; ++j) {
        Variance4 a{};
        for (size_t c = 0; c < 4; ++c) {
            // For example, {250, 100, 0, 0} gives three passes: {83.3, 100, 0, 0}, {83.3, 0, 0, 0}
            // and {83.3, 0, 0, 0}. A NaN remainder keeps passing the per-pass share.
            a[c] = std::isnan(remaining[c]) ? per_pass[c] : std::min(per_pass[c], remaining[c]);
            remaining[c] -= a[c];
        }
        passes.push_back(a);
    }
    return passes;
}

Program_Type diffusion_program(int axis, int32_t half_size) {
    // Ten programs per axis, for half sizes 4 to 40 in steps of 4. For example, axis 1 with half
    // size 12 is DiffusionX_4 + 10 + 2.
    return Program_Type(size_t(Program_Type::DiffusionX_4) + size_t(axis) * 10 + size_t(half_size - 4) / 4);
}

void run_passes(Context& ctx, std::string_view block, Texture_Name chain, const std::vector<Variance4>& passes) {
    // An empty plan opens no profiling block.
    if (passes.empty()) return;
    Profile_Block outer(block);
    for (size_t j = 0; j < passes.size(); ++j) {
        Profile_Block inner(fmt::format("Sim: Diffusion Pass {}", j));
        diffusion_pass(ctx, chain, passes[j]);
    }
}

}  // namespace

Diffusion_Plan plan_diffusion(Simulation_Context& sim) {
    const Uniforms_Advect_Simulation& u = sim.advection_uniforms.sim;
    Diffusion_State& s = sim.diffusion_state;
    float t = sim.timestep;
    float h = sim.voxel_size;
    float smoke = accrue(s.cumulative_smoke_variance, u.smoke_diffusion, t, h);
    float temperature = accrue(s.cumulative_temperature_variance, u.temperature_diffusion, t, h);
    float fuel = accrue(s.cumulative_fuel_variance, u.fuel_diffusion, t, h);
    float flames = accrue(s.cumulative_flames_variance, u.flames_diffusion, t, h);
    float color = accrue(s.cumulative_color_variance, u.color_diffusion, t, h);
    float viscosity = accrue(s.cumulative_viscosity_variance, u.force_diffusion, t, h);

    // In coloured smoke, lane 0 carries smoke and lanes 1 to 3 carry colour.
    Variance4 voxel = sim.simulation_mode == Simulation_Mode::Colored_Smoke
                          ? Variance4{smoke, color, color, color}
                          : Variance4{smoke, temperature, fuel, flames};
    const float f = float(upscale_factor(sim.upscaling));
    Variance4 upscaled{};
    // Variance in voxel units grows with the square of the grid factor: a factor of 2 quadruples
    // it.
    for (size_t c = 0; c < 4; ++c) upscaled[c] = f * f * voxel[c];

    Diffusion_Plan plan;
    plan.velocity = split({viscosity, viscosity, viscosity, viscosity});
    plan.voxel = split(voxel);
    // The upscaled field diffuses only with upscaling on and the fast upscaler off; otherwise its
    // list stays empty.
    if (sim.upscaling != Upscaler_Setting::None && !sim.fast_upscaler) plan.upscaled = split(upscaled);
    return plan;
}

Diffusion_Kernel diffusion_kernel(Variance4 variance) {
    std::array<float, 4> sigma{};
    float widest = 0;
    for (size_t c = 0; c < 4; ++c) {
        // The 0.01 floor keeps sigma at 0.1 or more, so the exponent stays finite for zero
        // variance.
        sigma[c] = std::sqrt(std::max(variance[c], 0.01f));
        widest = std::max(widest, sigma[c]);
    }
    int32_t k = int32_t(std::ceil(4.0f * widest));
    // Rounds up to a multiple of 4 within 4 to 40. For example, sigma 2.3 gives ceil(9.2) = 10,
    // which rounds to 12.
    k = std::clamp((k + 3) / 4 * 4, 4, 40);
    Diffusion_Kernel kernel;
    kernel.half_size = k;
    for (size_t c = 0; c < 4; ++c) {
        float exponent = -1.0f / (2.0f * sigma[c] * sigma[c]);
        double total = 0;
        // Sums all 2k+1 taps in double precision; the reciprocal normalises the weights.
        for (int32_t i = -k; i <= k; ++i) total += std::exp(double(i) * double(i) * double(exponent));
        kernel.reciprocal_total_weight[c] = float(1.0 / total);
        kernel.negative_reciprocal_half_sigma_squared[c] = exponent;
    }
    return kernel;
}

void diffusion_pass(Context& ctx, Texture_Name name, Variance4 variance) {
    Diffusion_Kernel kernel = diffusion_kernel(variance);
    Texture_Swap_Chain& chain = ctx.textures[size_t(name)];
    static constexpr const char* blocks[] = {"Sim: Diffusion Pass X", "Sim: Diffusion Pass Y", "Sim: Diffusion Pass Z"};
    for (int axis = 0; axis < 3; ++axis) {
        Profile_Block block(blocks[axis]);
        Program_Type p = diffusion_program(axis, kernel.half_size);
        // The bound is the chain's length along the current axis.
        set_uniform_i32(ctx, p, "upper_bound", int32_t(chain.size[size_t(axis)]));
        set_uniform_f32x4(ctx, p, "u_reciprocal_total_weight", kernel.reciprocal_total_weight);
        set_uniform_f32x4(ctx, p, "u_negative_reciprocal_half_sigma_squared",
                          kernel.negative_reciprocal_half_sigma_squared);
        texture_chain_bind_texture(chain, 0, 0);
        texture_chain_bind_image(chain, 0, 1);
        execute_compute(ctx, p, chain.size, true);
        // Reads offset 0 and writes offset 1, then rotates, so each axis blurs the previous axis's
        // result.
        rotate_texture_chain(chain);
    }
}

void do_diffusion(Context& ctx) {
    Profile_Block block("Sim: Diffusion");
    Diffusion_Plan plan = plan_diffusion(ctx.sim_ctx);
    run_passes(ctx, "Sim: Velocity Diffusion", Texture_Name::Velocity, plan.velocity);
    run_passes(ctx, "Sim: Voxel Diffusion", Texture_Name::Advection, plan.voxel);
    run_passes(ctx, "Sim: Voxel Diffusion Upscaled", Texture_Name::Advection_Upscaled, plan.upscaled);
}

}  // namespace fumorant_simulator
