// The lighting sequence on a 32^3 volume holding a ball of smoke.

#include "fumorant2/simulator/volume_lighting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;
using volume_textures::Field;

constexpr uint32_t g = 32;

class Volume_Lighting : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {P::Init, P::Mip_Reduction_Convert_2, P::Mip_Inject_Colliders_2, P::Mip_Reduction,
                                     P::Mip_Fill_Accelerator, P::Mip_X_Blur, P::Mip_Y_Blur, P::Mip_Z_Blur,
                                     P::Mip_Mixing, P::Lighting_Simple, P::Lighting_X_Blur, P::Lighting_Y_Blur,
                                     P::Lighting_Z_Blur}));
        make_grid(g);
        make(N::Gradient_Array_Texture, {256, 64, 0});
        make(N::Render_Sky_Palette, {16, 16, 0});
        for (int i = 0; i < 4; ++i) {
            make(Texture_Name(size_t(N::Animation_SDF_Velocity0) + i), {1, 1, 1});
            make(Texture_Name(size_t(N::Animation_Mask0) + i), {1, 1, 1});
        }
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
            *buffer = *create_ssbo(1024);
        sim.voxel_size = 1;
        sim.lighting_quality_multiplier = 1;
        sim.cam_f = {0, 1, 0};
        sim.cam_pos = {0, -60, 0};
        auto& sh = ctx.shading_ctx;
        sh.has_shading = true;
        sh.shadowing_intensity = 100;
        sh.max_shadow_density = 10;
        sh.mopf_octaves = 1;
        sh.mopf_contribution = 50;
        Field ball(size_t(g) * g * g, {0, 0, 0, 0});
        for (uint32_t z = 0; z < g; ++z)
            for (uint32_t y = 0; y < g; ++y)
                for (uint32_t x = 0; x < g; ++x) {
                    const float dx = float(x) - 16, dy = float(y) - 16, dz = float(z) - 16;
                    if (dx * dx + dy * dy + dz * dz < 36) ball[(size_t(z) * g + y) * g + x] = {1, 300, 0, 0};
                }
        volume_textures::write(ctx, N::Advection, 1, ball);
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles})
            delete_ssbo(*buffer);
        volume_textures::delete_all(ctx);
        release_programs(ctx);
    }
    void make(N name, std::array<uint32_t, 3> size) {
        if (ctx.textures[size_t(name)].chain_length > 0) delete_texture_chain(ctx.textures[size_t(name)]);
        ASSERT_TRUE(volume_textures::make(ctx, name, size));
    }
    // The voxel grid's volumes at n^3 voxels, sized as the program sizes them.
    void make_grid(uint32_t n) {
        for (N name : {N::Advection, N::Shadow, N::Velocity}) make(name, {n, n, n});
        for (auto [name, div] : {std::pair{N::Mip0, 2u}, {N::Mip0_Ext, 2u}, {N::Mip0_Adv, 2u}, {N::Mip1, 4u},
                                 {N::Mip2, 8u}, {N::Mip3, 16u}, {N::Mip2_Shadow, 16u}})
            make(name, {n / div, n / div, n / div});
        const uint32_t blocks = (n + ring_block_size - 1) / ring_block_size;
        for (N name : {N::Lighting_Ring_Occupancy, N::Lighting_Ring_Reach}) make(name, {blocks, blocks, blocks});
        ctx.sim_ctx.num_voxels = {int32_t(n), int32_t(n), int32_t(n)};
    }
    Field shadow() { return volume_textures::read(ctx, N::Shadow, 0); }

    // The programs that idle work skipped runs instead of the plain light pass.
    bool build_skipping_programs() {
        return build_only(ctx, {P::Lighting_Simple_Directional, P::Lighting_Simple_Skip_Rings,
                                P::Lighting_Ring_Occupancy, P::Lighting_Ring_Reach});
    }
    Context ctx;
};

TEST_F(Volume_Lighting, UnlitModeLightsEveryTexelAtFive) {
    ctx.sim_ctx.unlit_mode = true;
    ctx.shading_ctx.lights_data = {Directional_Light_Data{.azimuth = 30, .elevation = 45, .intensity = 1,
                                                          .color = {1, 1, 1}}};
    do_lighting_and_scattering(ctx, {});
    int wrong = 0;
    for (const auto& t : shadow()) wrong += t != volume_textures::Texel{5, 5, 5, 5};
    EXPECT_EQ(wrong, 0);
}

TEST_F(Volume_Lighting, ShadowCacheKeepsTheLargestOcclusionOfTheLights) {
    const Light_Data a = Directional_Light_Data{.azimuth = 0, .elevation = 80, .intensity = 1, .color = {1, 1, 1}};
    const Light_Data b = Point_Light_Data{.position = {30, 16, 16}, .intensity = 1, .bulb_size = 1, .color = {1, 1, 1}};
    const Light_Data ambient = Ambient_Light_Data{.light_intensity = 1, .color = {1, 1, 1}, .shadowing = 50};
    Lighting_Switches cache;
    cache.shadow_cache_pass = true;
    const auto run = [&](std::vector<Light_Data> lights) {
        ctx.shading_ctx.lights_data = std::move(lights);
        volume_textures::write(ctx, N::Shadow, 0, Field(size_t(g) * g * g, {7, 7, 7, 7}));
        do_lighting_and_scattering(ctx, cache);
        return shadow();
    };
    const Field only_a = run({a});
    const Field only_b = run({b});
    const Field both = run({ambient, a, b});  // the ambient light gets no pass in a cache pass
    int wrong = 0, shadowed = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        const float expected = std::max(only_a[i][0], only_b[i][0]);
        for (float c : both[i]) wrong += !(std::abs(c - expected) <= 2e-3f * std::max(1.0f, expected));
        shadowed += expected > 0.5f;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(shadowed, 0) << "the ball casts some shadow";
}

// With idle work skipped, a directional light's pass runs the program built for that mode
// alone, which marches each level of the light's path in a loop of its own. The light
// volume equals the plain program's: a directional light alone (the first pass, which also
// makes the occlusion alpha) or after lights of other kinds, in a shadow-cache pass, and
// at the export's coarser lighting quality.
TEST_F(Volume_Lighting, DirectionalLightVariantMatchesThePlainPass) {
    ASSERT_TRUE(build_skipping_programs());
    ctx.shading_ctx.mopf_octaves = 3;
    ctx.shading_ctx.mopf_attenuation = 80;
    ctx.shading_ctx.mopf_phase_excentricity = 30;
    const Light_Data low = Directional_Light_Data{.azimuth = 30, .elevation = 20, .intensity = 1, .color = {1, 0.5f, 0.25f}};
    const Light_Data high = Directional_Light_Data{.azimuth = 200, .elevation = 70, .intensity = 2, .color = {1, 1, 1}};
    const Light_Data point = Point_Light_Data{.position = {30, 16, 16}, .intensity = 1, .bulb_size = 1, .color = {1, 1, 1}};
    const Light_Data ambient = Ambient_Light_Data{.light_intensity = 1, .color = {1, 1, 1}, .shadowing = 50};
    struct Case {
        const char* what;
        std::vector<Light_Data> lights;
        bool shadow_cache;
        int32_t quality;
    } cases[] = {
        {"one directional light", {low}, false, 1},
        {"after a point and an ambient light", {point, ambient, high}, false, 1},
        {"two directional lights, coarser", {low, high}, false, 2},
        {"shadow cache", {high, point}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.shading_ctx.lights_data = c.lights;
        ctx.sim_ctx.lighting_quality_multiplier = c.quality;
        const auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            volume_textures::write(ctx, N::Shadow, 0, Field(size_t(g) * g * g, {7, 7, 7, 7}));
            do_lighting_and_scattering(ctx, {.shadow_cache_pass = c.shadow_cache});
            return shadow();
        };
        const Field plain = run(false);
        const Field fixed = run(true);
        ASSERT_EQ(fixed.size(), plain.size());
        float least = 1e30f, most = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(fixed[i], plain[i]) << "texel " << i;
            least = std::min(least, plain[i][0]);
            most = std::max(most, plain[i][0]);
        }
        EXPECT_GT(most, least + 0.1f) << "the ball casts no shadow";
    }
}

// Smoke in the corner below 7 voxels on every axis, so that the rings of voxels near it
// cross block borders, and nothing elsewhere.
Field corner_smoke(uint32_t n) {
    Field f(size_t(n) * n * n, {0, 0, 0, 0});
    for (uint32_t z = 0; z < 7; ++z)
        for (uint32_t y = 0; y < 7; ++y)
            for (uint32_t x = 0; x < 7; ++x) f[(size_t(z) * n + y) * n + x] = {1, 300, 0, 0};
    return f;
}

// The corner's smoke, a slab of voxels that add nothing to a ring (negative x and z, and
// -0) and, in empty space, voxels that may: a NaN density, a cube of negative density
// with a larger z, an infinite negative density and a finite one beside it.
Field odd_voxels(uint32_t n) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Field f = corner_smoke(n);
    const auto at = [&](uint32_t x, uint32_t y, uint32_t z) -> volume_textures::Texel& {
        return f[(size_t(z) * n + y) * n + x];
    };
    for (uint32_t z = 12; z < 18; ++z)
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) at(x, y, z) = {(x + y) % 2 ? -1.0f : -0.0f, 5, -0.5f, 0};
    at(26, 5, 4) = {nan, 0, 0, 0};
    for (uint32_t z = 21; z < 27; ++z)
        for (uint32_t y = 2; y < 8; ++y)
            for (uint32_t x = 2; x < 8; ++x) at(x, y + 20, z) = {-0.25f, 0, 1, 0};
    at(25, 24, 27) = {-inf, 0, -1, 0};
    at(25, 24, 28) = {-1, 0, -1, 0};
    return f;
}

bool same_bits(const volume_textures::Texel& a, const volume_textures::Texel& b) {
    return std::bit_cast<std::array<uint32_t, 4>>(a) == std::bit_cast<std::array<uint32_t, 4>>(b);
}

// With idle work skipped, the light passes leave out an occlusion ring's reads where every
// voxel they can touch adds nothing. The light volume stays bit-equal to the plain
// program's, where reads are left out next to where they are not: rings crossing block
// borders, voxels that add nothing beside ones that may (NaN, infinity, z alone), a grid
// of partial blocks, the coarser lighting quality, a point light and the first pass alone.
TEST_F(Volume_Lighting, SkippedOcclusionRingsMatchThePlainPass) {
    ASSERT_TRUE(build_skipping_programs());
    ctx.shading_ctx.masking_low_freq = 100;
    ctx.shading_ctx.masking_med_freq = 50;
    ctx.shading_ctx.masking_hi_freq = 25;
    const Light_Data sun = Directional_Light_Data{.azimuth = 30, .elevation = 20, .intensity = 1, .color = {1, 1, 1}};
    const Light_Data point = Point_Light_Data{.position = {8, 16, 10}, .intensity = 1, .bulb_size = 1, .color = {1, 1, 1}};
    const std::array<float, 3> diagonal = {0.6f, -0.48f, 0.64f};
    struct Case {
        const char* what;
        uint32_t n;
        Field (*scene)(uint32_t);
        std::vector<Light_Data> lights;
        int32_t quality;
        std::array<float, 3> viewdir;
    } cases[] = {
        {"smoke in one corner", 32, corner_smoke, {sun}, 1, diagonal},
        {"voxels that add nothing beside ones that may", 32, odd_voxels, {sun}, 1, {0, 1, 0}},
        {"a grid of partial blocks", 30, odd_voxels, {sun, point}, 1, diagonal},
        {"coarser lighting quality", 30, corner_smoke, {sun}, 2, {-0.48f, 0.6f, -0.64f}},
        {"a point light", 32, odd_voxels, {point}, 1, diagonal},
        {"the first pass alone", 30, odd_voxels, {}, 1, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_grid(c.n);
        volume_textures::write(ctx, N::Advection, 1, c.scene(c.n));
        ctx.shading_ctx.lights_data = c.lights;
        ctx.sim_ctx.lighting_quality_multiplier = c.quality;
        ctx.sim_ctx.cam_f = c.viewdir;
        const auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            volume_textures::write(ctx, N::Shadow, 0, Field(size_t(c.n) * c.n * c.n, {7, 7, 7, 7}));
            do_lighting_and_scattering(ctx, {});
            return shadow();
        };
        const Field plain = run(false);
        const Field fixed = run(true);
        ASSERT_EQ(fixed.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_TRUE(same_bits(fixed[i], plain[i]))
                << "texel " << i << ": " << fixed[i][3] << " where the plain pass has " << plain[i][3];
        int left_out = 0, read = 0;
        for (const auto& t : volume_textures::read(ctx, N::Lighting_Ring_Reach, 0)) {
            left_out += t[0] == 0;
            read += t[2] == 1;
        }
        EXPECT_GT(left_out, 0) << "no ring was left out";
        EXPECT_GT(read, 0) << "no ring was read";
    }
}

}  // namespace
}  // namespace fumorant_simulator
