#include "fumorant2/simulator/advection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fumorant2/simulator/fluid_step.h"
#include "full_dispatch_readback.h"
#include "step_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using Vec4 = std::array<float, 4>;

std::vector<float> random_texels(size_t count, uint32_t seed) {
    std::vector<float> v(count);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(seed >> 8) / float(1u << 24);
    }
    return v;
}

class Advection_Test : public Fluid_Step_Test {
protected:
    void SetUp() override {
        Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx.sim_ctx.upscaling = Upscaler_Setting::X2;
        set_grid(16);
        ctx.sim_ctx.advection_uniforms.sim.dt = 0.01f;  // 100 dt = 1: velocities are voxels per step
    }
};

// Zero velocity traces every voxel centre onto itself: every program, boxed variants
// included, copies its input, and the upscaled ones leave the velocity output alone.
TEST_F(Advection_Test, ZeroVelocityReproducesTheInput) {
    ASSERT_EQ(chain(N::Advection_Upscaled).size, (std::array<uint32_t, 3>{32, 32, 32}));
    const size_t base = 16 * 16 * 16 * 4, fine = 32 * 32 * 32 * 4;
    write(N::Velocity, std::vector<float>(base, 0.0f), 4);
    for (int t = int(Program_Type::Advect_Linear_Linear_First_NoUpscale);
         t <= int(Program_Type::Advect_Cubic_Cubic_Fourth_Upscale_Boxed_Combustion); ++t) {
        const auto program = Program_Type(t);
        const bool upscaled = default_programs[size_t(t)].consts[3] == 1;
        const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
        const auto input = random_texels(upscaled ? fine : base, uint32_t(t));
        write(voxels, input, 4);
        write(N::Velocity, std::vector<float>(base, 7.0f), 4, 1);
        const auto stored = read<float>(voxels, 4);  // the input as the texture holds it
        advect_pass(ctx, program, upscaled);
        const auto output = read<float>(voxels, 4, 1);
        for (size_t i = 0; i < output.size(); ++i) ASSERT_NEAR(output[i], stored[i], 1e-6) << binser::enum_name(program) << " " << i;
        for (float v : read<float>(N::Velocity, 4, 1)) ASSERT_EQ(v, upscaled ? 7.0f : 0.0f) << binser::enum_name(program);
    }
}

// The CPU reference of cubic advection: Lagrange weights through offsets -1..2, velocity
// fetches clamped to the grid, voxel fetches beyond it zero, the velocity faded outside.
struct Cubic_Reference {
    int n;
    const std::vector<float>& velocity;
    const std::vector<float>& voxels;

    static std::array<float, 4> weights(float t) {
        return {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2, -(t + 1) * t * (t - 2) / 2,
                (t + 1) * t * (t - 1) / 6};
    }

    Vec4 fetch(const std::vector<float>& f, int x, int y, int z, bool clamp) const {
        if (clamp) {
            x = std::clamp(x, 0, n - 1);
            y = std::clamp(y, 0, n - 1);
            z = std::clamp(z, 0, n - 1);
        } else if (x < 0 || y < 0 || z < 0 || x >= n || y >= n || z >= n) {
            return {};
        }
        const size_t i = size_t(((z * n + y) * n + x) * 4);
        return {f[i], f[i + 1], f[i + 2], f[i + 3]};
    }

    Vec4 cubic(const std::vector<float>& f, std::array<double, 3> d, bool clamp) const {
        int s[3];
        std::array<float, 4> w[3];
        for (int a = 0; a < 3; ++a) {
            s[a] = int(std::floor(d[a]));
            w[a] = weights(float(d[a] - s[a]));
        }
        Vec4 out{};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const Vec4 v = fetch(f, s[0] + i - 1, s[1] + j - 1, s[2] + k - 1, clamp);
                    for (int c = 0; c < 4; ++c) out[c] += w[0][i] * w[1][j] * w[2][k] * v[c];
                }
        return out;
    }

    float mask(std::array<double, 3> p) const {
        double q[3], outside = 0, inside = -1e9;
        for (int a = 0; a < 3; ++a) {
            q[a] = n * (std::abs(p[a] - 0.5) - 0.5) + 0.5;
            outside += std::max(q[a], 0.0) * std::max(q[a], 0.0);
            inside = std::max(inside, q[a]);
        }
        const double dist = std::sqrt(outside) + std::min(inside, 0.0);
        const double t = std::clamp(dist / 0.05, 0.0, 1.0);
        return float(1 - t * t * (3 - 2 * t));
    }

    // First order, 100 dt = 1, no offset: departure = centre - velocity, in voxels.
    void at(int x, int y, int z, Vec4& velocity_out, Vec4& voxel_out) const {
        const Vec4 v = fetch(velocity, x, y, z, true);
        const std::array<double, 3> d = {x - v[0], y - v[1], z - v[2]};
        const std::array<double, 3> p = {(d[0] + 0.5) / n, (d[1] + 0.5) / n, (d[2] + 0.5) / n};
        velocity_out = cubic(velocity, d, true);
        const float m = mask(p);
        for (int c = 0; c < 3; ++c) velocity_out[c] *= m;
        velocity_out[3] = 0;
        voxel_out = cubic(voxels, d, false);
        for (float& c : voxel_out) c = std::max(c, 0.0f);
    }
};

// Stretching each 8^3 group's departure box sets its size. The shared-memory path
// takes boxes up to 4092 voxels; larger ones read their texels directly. Both match the
// CPU reference up to half-float rounding.
// Each 8^3 group's departure box made (11 + k.x)(11 + k.y)(11 + k.z) source voxels by
// displacing its last slice along each axis.
std::vector<float> stretched_boxes(int n, std::array<int, 3> k) {
    std::vector<float> velocity(size_t(n) * n * n * 4, 0.0f);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int local[3] = {x % 8, y % 8, z % 8};
                for (int a = 0; a < 3; ++a)
                    if (local[a] == 7) velocity[size_t(((z * n + y) * n + x) * 4 + a)] = -(k[a] + 0.25f);
            }
    return velocity;
}

TEST_F(Advection_Test, FastPathAndFallbackMatchTheReference) {
    struct Case {
        std::array<int, 3> k;
        int box;
    } cases[] = {{{0, 1, 20}, 4092}, {{2, 4, 10}, 4095}};
    auto& sim = ctx.sim_ctx;
    sim.simulation_mode = Simulation_Mode::Colored_Smoke;  // every channel cubic
    sim.voxel_advection_mode = Advection_Mode::Cubic;
    sim.velocity_advection_mode = Advection_Mode::Cubic;
    const int n = 16;
    for (const Case& c : cases) {
        ASSERT_EQ((11 + c.k[0]) * (11 + c.k[1]) * (11 + c.k[2]), c.box);
        const std::vector<float> velocity = stretched_boxes(n, c.k);
        write(N::Velocity, velocity, 4);
        write(N::Advection, random_texels(velocity.size(), 11), 4);
        const auto v_in = read<float>(N::Velocity, 4);
        const auto d_in = read<float>(N::Advection, 4);
        advect_pass(ctx, Program_Type::Advect_Cubic_Cubic_First_NoUpscale, false);
        const auto v_out = read<float>(N::Velocity, 4, 1);
        const auto d_out = read<float>(N::Advection, 4, 1);
        const Cubic_Reference ref{n, v_in, d_in};
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    Vec4 rv, rd;
                    ref.at(x, y, z, rv, rd);
                    const size_t i = size_t(((z * n + y) * n + x) * 4);
                    for (int ch = 0; ch < 4; ++ch) {
                        ASSERT_NEAR(v_out[i + ch], rv[ch], 2e-3 * std::max(1.0f, std::abs(rv[ch])))
                            << c.box << " velocity " << x << " " << y << " " << z << " " << ch;
                        ASSERT_NEAR(d_out[i + ch], rd[ch], 2e-3 * std::max(1.0f, std::abs(rd[ch])))
                            << c.box << " voxel " << x << " " << y << " " << z << " " << ch;
                    }
                }
    }
}

// The boxed variant leaves out the direct reads. Where every group's box fits in shared
// memory, a pass that skips idle work runs it alone; where one box does not, the variant
// leaves that group unfinished and asks, through the indirect arguments it writes, for the
// full program over the whole grid after it. Either way the outputs
// are the full program's, to the bit, for every combination of cubic fields, in both
// simulation modes, on the base grid and on the upscaled one.
TEST_F(Advection_Test, BoxedVariantRunsTheFullProgramWhereABoxDoesNotFit) {
    using M = Advection_Mode;
    struct Case {
        std::array<int, 3> k;
        bool beyond;  // a box larger than 4092 voxels
    } cases[] = {{{2, 4, 10}, true}, {{0, 1, 20}, false}};  // the second pass's arguments start again from zero
    const std::array<M, 2> modes[] = {{M::Cubic, M::Cubic}, {M::Cubic, M::Linear}, {M::Linear, M::Cubic}};
    auto& sim = ctx.sim_ctx;
    const int n = 16;
    for (const Case& c : cases) {
        // Every voxel moves up to half a voxel forwards: the boxes keep their sizes, and
        // the departures reach moving fluid.
        std::vector<float> velocity = stretched_boxes(n, c.k);
        const std::vector<float> jitter = random_texels(velocity.size(), 3);
        for (size_t i = 0; i < velocity.size(); ++i) velocity[i] -= 0.5f * jitter[i];
        write(N::Velocity, velocity, 4);
        write(N::Advection, random_texels(velocity.size(), 5), 4);
        write(N::Advection_Upscaled, random_texels(8 * velocity.size(), 6), 4);
        for (Simulation_Mode simulation : {Simulation_Mode::Colored_Smoke, Simulation_Mode::Combustion}) {
            sim.simulation_mode = simulation;
            for (const auto& [voxel_mode, velocity_mode] : modes) {
                for (bool upscaled : {false, true}) {
                    sim.voxel_advection_mode = voxel_mode;
                    sim.velocity_advection_mode = velocity_mode;
                    const Program_Type full =
                        advection_program(voxel_mode, velocity_mode, Advection_Accuracy::First_Order, upscaled);
                    const std::string what = std::string(binser::enum_name(full)) + " " +
                                             std::string(binser::enum_name(simulation)) +
                                             (c.beyond ? " beyond" : " inside");
                    const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
                    auto outputs = [&] { return std::array{read<float>(N::Velocity, 4, 1), read<float>(voxels, 4, 1)}; };
                    ctx.skip_idle_work = false;
                    advect(ctx, full, upscaled);
                    const auto plain = outputs();
                    ctx.skip_idle_work = true;
                    // The finer grid's displacements are twice as long: every box there is larger.
                    const bool redo = c.beyond || upscaled;
                    const uint32_t groups = redo ? uint32_t(upscaled ? 2 * n / 8 : n / 8) : 0;
                    const std::array<uint32_t, 3> asked = {groups, groups, groups};
                    for (int step = 0; step < 2; ++step) {  // the second one over the first one's arguments
                        advect(ctx, full, upscaled);
                        EXPECT_EQ(full_dispatch_groups(ctx, upscaled), asked) << what << " step " << step;
                        EXPECT_TRUE(outputs() == plain) << what << " step " << step;
                    }
                    // The upscaled pass of linear voxel data interpolates nothing from its boxes.
                    const bool boxes_used = !upscaled || voxel_mode == M::Cubic;
                    advect_pass(ctx, *boxed_advection_program(full, simulation), upscaled);
                    EXPECT_EQ(full_dispatch_groups(ctx, upscaled), asked) << what << ": the boxed variant alone";
                    EXPECT_EQ(outputs() == plain, !(boxes_used && redo)) << what << ": the boxed variant alone";
                }
            }
        }
    }
}

// Every cubic program's boxed variant is its own source and constants with the direct
// reads off, named after it; in combustion mode, one that stages only the channels
// combustion interpolates cubically where the voxel data are cubic. The linear programs,
// which read no box, have none.
TEST(Advection_Programs, BoxedVariantsPairWithTheirFullPrograms) {
    for (Simulation_Mode mode : {Simulation_Mode::Colored_Smoke, Simulation_Mode::Combustion})
        for (int t = int(Program_Type::Advect_Linear_Linear_First_NoUpscale);
             t <= int(Program_Type::Advect_Cubic_Cubic_Fourth_Upscale); ++t) {
            const Program_Row& full = default_programs[size_t(t)];
            const std::string name(binser::enum_name(full.type));
            EXPECT_EQ(full.consts[4], 1) << name;
            const std::optional<Program_Type> boxed = boxed_advection_program(full.type, mode);
            ASSERT_EQ(boxed.has_value(), full.consts[0] == 1 || full.consts[1] == 1) << name;
            if (!boxed) continue;
            const bool combustion = mode == Simulation_Mode::Combustion && full.consts[0] == 1;
            const Program_Row& row = default_programs[size_t(*boxed)];
            EXPECT_EQ(binser::enum_name(row.type), name + (combustion ? "_Boxed_Combustion" : "_Boxed"));
            EXPECT_EQ(row.first_file, full.first_file) << name;
            EXPECT_EQ(row.consts_cnt, full.consts_cnt) << name;
            std::array<int64_t, 8> consts = full.consts;
            consts[4] = 0;
            consts[5] = combustion ? 1 : 0;
            EXPECT_EQ(row.consts, consts) << name;
        }
}

}  // namespace
}  // namespace fumorant_simulator
