// The mip pyramid of a 32^3 volume: reductions, occupancy grid and bloom, read back.

#include "fumorant2/simulator/mip_pyramid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "binser/names.h"

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;
using volume_textures::Field;
using volume_textures::Texel;

constexpr uint32_t g = 32;

size_t at(std::array<uint32_t, 3> v, uint32_t n) { return (size_t(v[2]) * n + v[1]) * n + v[0]; }

class Mip_Pyramid : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {P::Mip_Reduction_Convert_2, P::Mip_Inject_Colliders_2, P::Mip_Reduction, P::Mip_Fill_Accelerator,
                                     P::Mip_X_Blur, P::Mip_Y_Blur, P::Mip_Z_Blur, P::Mip_Mixing}));
        for (N name : {N::Advection, N::Shadow}) ASSERT_TRUE(volume_textures::make(ctx, name, {g, g, g}));
        ASSERT_TRUE(volume_textures::make(ctx, N::Gradient_Array_Texture, {256, 64, 0}));
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(volume_textures::make(ctx, Texture_Name(size_t(N::Animation_SDF_Velocity0) + i), {1, 1, 1}));
            ASSERT_TRUE(volume_textures::make(ctx, Texture_Name(size_t(N::Animation_Mask0) + i), {1, 1, 1}));
        }
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
            *buffer = *create_ssbo(1024);
        for (auto [name, div] : {std::pair{N::Mip0, 2u}, {N::Mip0_Ext, 2u}, {N::Mip0_Adv, 2u}, {N::Mip1, 4u},
                                 {N::Mip2, 8u}, {N::Mip3, 16u}, {N::Mip2_Shadow, 16u}})
            ASSERT_TRUE(volume_textures::make(ctx, name, {g / div, g / div, g / div}));
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
            delete_ssbo(*buffer);
        volume_textures::delete_all(ctx);
        release_programs(ctx);
    }
    Field read(N name, int64_t offset) { return volume_textures::read(ctx, name, offset); }
    void write(N name, int64_t offset, const Field& f) { volume_textures::write(ctx, name, offset, f); }
    Field pattern(N name, float scale) {
        Field f(volume_textures::texel_count(ctx, name));
        for (size_t i = 0; i < f.size(); ++i)
            f[i] = {float(i % 9) * scale, float(i % 5) * 0.25f, float(i % 3) * 0.5f, float(i % 4) * 0.125f};
        return f;
    }

    Context ctx;
};

TEST_F(Mip_Pyramid, DensityModeWithoutCastersSmoothsTheDensityAndOccludesNothing) {
    const Field voxels = pattern(N::Advection, 0.25f);
    write(N::Advection, 1, voxels);
    write(N::Mip0, 0, Field(volume_textures::texel_count(ctx, N::Mip0), {9, 9, 9, 9}));
    do_mip0(ctx, true, false, false);
    const Field mip0 = read(N::Mip0, 0);
    const auto clamped = [](int c) { return uint32_t(std::clamp(c, 0, int(g) - 1)); };
    int wrong = 0;
    for (uint32_t z = 0; z < g / 2; ++z)
        for (uint32_t y = 0; y < g / 2; ++y)
            for (uint32_t x = 0; x < g / 2; ++x) {
                float density = 0;
                for (int k = 0; k < 27; ++k) {
                    const auto& a = voxels[at({clamped(int(2 * x) + 2 * (k % 3 - 1)), clamped(int(2 * y) + 2 * (k / 3 % 3 - 1)),
                                               clamped(int(2 * z) + 2 * (k / 9 - 1))},
                                              g)];
                    density += a[0] + a[2] + a[3];
                }
                const auto& t = mip0[at({x, y, z}, g / 2)];
                wrong += std::abs(t[0] - density / 27) > 2e-3f || t[1] != 0 || t[2] != 0 || t[3] != t[0];
            }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Mip_Pyramid, ShapelessInjectionOnlyScalesTheShadowingDensity) {
    struct Case {
        bool has_shading;
        float expected_scale;
    } cases[] = {{false, 1.0f}, {true, 0.5f}};
    ctx.shading_ctx.shadowing_intensity = 50;
    for (const Case& c : cases) {
        ctx.shading_ctx.has_shading = c.has_shading;
        const Field before = pattern(N::Mip0, 0.25f);
        write(N::Mip0, 0, before);
        do_mip_inject_colliders(ctx, false, false);
        const Field after = read(N::Mip0, 0);
        int wrong = 0;
        for (size_t i = 0; i < before.size(); ++i)
            wrong += after[i] != Texel{before[i][0] * c.expected_scale, before[i][1], before[i][2], before[i][3]};
        EXPECT_EQ(wrong, 0) << c.has_shading;
    }
}

TEST_F(Mip_Pyramid, ReductionIsTheMeanOfEightTexels) {
    const Field mip0 = pattern(N::Mip0, 0.25f);
    write(N::Mip0, 0, mip0);
    do_mip1(ctx);
    const Field mip1 = read(N::Mip1, 0);
    int wrong = 0;
    for (uint32_t z = 0; z < g / 4; ++z)
        for (uint32_t y = 0; y < g / 4; ++y)
            for (uint32_t x = 0; x < g / 4; ++x)
                for (int c = 0; c < 4; ++c) {
                    float sum = 0;
                    for (uint32_t k = 0; k < 8; ++k)
                        sum += mip0[at({2 * x + (k & 1), 2 * y + ((k >> 1) & 1), 2 * z + (k >> 2)}, g / 2)][c];
                    wrong += std::abs(mip1[at({x, y, z}, g / 4)][c] - sum / 8) > 1e-3f;
                }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Mip_Pyramid, OccupancyMarksOnlyWhereSmokeFuelOrFlamesAre) {
    struct Case {
        const char* what;
        std::array<float, 4> voxel;  // at (10, 10, 10), all else empty
        bool marked;
    } cases[] = {
        {"empty volume", {0, 0, 0, 0}, false},
        {"temperature alone", {0, 500, 0, 0}, false},
        {"smoke", {0.25f, 0, 0, 0}, true},
        {"fuel", {0, 0, 0.25f, 0}, true},
        {"flames", {0, 0, 0, 0.25f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field field(size_t(g) * g * g, {0, 0, 0, 0});
        field[at({10, 10, 10}, g)] = c.voxel;
        write(N::Advection, 1, field);
        write(N::Mip0_Adv, 0, Field(size_t(g / 2) * (g / 2) * (g / 2), {0.5f, 0, 0, 0}));
        do_mip_fill_accelerator(ctx);
        const Field grid = read(N::Mip0_Adv, 0);
        float total = 0;
        for (const auto& t : grid) total += t[0];
        EXPECT_EQ(grid[at({5, 5, 5}, g / 2)][0], c.marked ? 1.0f : 0.0f);
        EXPECT_EQ(grid[at({0, 0, 0}, g / 2)][0], 0.0f);
        EXPECT_EQ(grid[at({12, 12, 12}, g / 2)][0], 0.0f);
        if (!c.marked) {
            EXPECT_EQ(total, 0.0f);
        }
    }
}

TEST_F(Mip_Pyramid, BloomOfRadiusZeroKeepsEveryLevel) {
    ctx.shading_ctx.scattering_radius = 0;
    ctx.shading_ctx.scattering_attenuation = 0.5f;
    ctx.shading_ctx.scattering_occlusion = 1;
    const Field ext = pattern(N::Mip0_Ext, 0.5f);
    write(N::Mip0_Ext, 0, ext);
    for (auto [level, n] : {std::pair{N::Mip0, g / 2}, {N::Mip1, g / 4}, {N::Mip2, g / 8}, {N::Mip3, g / 16}}) {
        SCOPED_TRACE(binser::enum_name(level));
        const Field before = pattern(level, 0.125f);
        write(level, 0, before);
        do_mip_bloom(ctx);
        const Field after = read(level, 1);
        int wrong = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            // The last axis takes x from the ambient term at the same voxel index.
            const std::array<uint32_t, 3> v = {uint32_t(i % n), uint32_t(i / n % n), uint32_t(i / n / n)};
            wrong += after[i][0] != ext[at(v, g / 2)][0];
            for (int c = 1; c < 4; ++c) wrong += after[i][c] != before[i][c];
        }
        EXPECT_EQ(wrong, 0);
    }
    // The mixed first level keeps the blurred first level's x.
    const Field mixed = read(N::Mip0, 0);
    int wrong = 0;
    for (size_t i = 0; i < mixed.size(); ++i) wrong += mixed[i][0] != ext[i][0];
    EXPECT_EQ(wrong, 0);
}

TEST_F(Mip_Pyramid, BloomSpreadsLightAlongEveryAxisAndStaysFinite) {
    ctx.shading_ctx.scattering_radius = 3;
    ctx.shading_ctx.scattering_attenuation = 0.5f;
    ctx.shading_ctx.scattering_occlusion = 1;
    for (N level : {N::Mip1, N::Mip2, N::Mip3}) write(level, 0, Field(volume_textures::texel_count(ctx, level)));
    write(N::Mip0_Ext, 0, Field(volume_textures::texel_count(ctx, N::Mip0_Ext)));
    Field light(volume_textures::texel_count(ctx, N::Mip0), {0, 0, 0, 0});
    light[at({8, 8, 8}, g / 2)] = {0, 1, 1, 1};
    write(N::Mip0, 0, light);
    do_mip_bloom(ctx);
    const Field blurred = read(N::Mip0, 1);
    for (const auto& t : blurred)
        for (float v : t) ASSERT_TRUE(std::isfinite(v));
    for (std::array<uint32_t, 3> v : {std::array<uint32_t, 3>{9, 8, 8}, {8, 7, 8}, {8, 8, 10}, {9, 9, 9}})
        EXPECT_GT(blurred[at(v, g / 2)][1], 0.0f) << v[0] << " " << v[1] << " " << v[2];
    EXPECT_EQ(blurred[at({14, 8, 8}, g / 2)][1], 0.0f);
}

}  // namespace
}  // namespace fumorant_simulator
