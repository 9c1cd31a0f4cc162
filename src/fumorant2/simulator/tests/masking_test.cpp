// Masking on a 32^3 field: the passes run through do_mask and are read back.

#include "fumorant2/simulator/masking.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;

using volume_textures::Field;

// Edge of the cubic test field; voxels is 32^3 = 32768.
constexpr uint32_t n = 32;
constexpr size_t voxels = size_t(n) * n * n;

// Depths up to 2 give a _2 program, 3 gives _4, 9 through 21 give a _16 one, and 22 or more give
// no program. full and upscaled choose among the plain, minimal and upscaled families.
TEST(MaskingProgram, VariantFollowsTheMaskDepth) {
    struct Case {
        bool full, upscaled;
        int64_t depth;
        std::optional<P> expected;
    } cases[] = {
        {true, false, -1, P::Masking_2},         {true, false, 2, P::Masking_2},
        {true, false, 3, P::Masking_4},          {false, false, 8, P::Masking_Minimal_8},
        {true, true, 9, P::Masking_Upscaled_16}, {false, true, 21, P::Masking_Upscaled_Minimal_16},
        {true, false, 22, std::nullopt},         {false, true, 1000, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(masking_program(c.full, c.upscaled, c.depth), c.expected) << c.depth;
}

// Only slot 0 gets a mask source and a source. If either reads temperature, fuel or flames, its
// target becomes 1000; otherwise it keeps 4. Slot 1 must always keep 5.
TEST(MaskingProgram, ColouredSmokeSwitchesOffSlotsReadingTemperatureFuelOrFlames) {
    struct Case {
        int32_t mask_source, source;
        bool off;
    } cases[] = {
        {0, 0, false},   // smoke
        {1, 4, false},   // smoke mask, velocity
        {2, 0, true},    // temperature mask
        {0, 3, true},    // flames
        {9, 0, true},    // post-processed temperature mask
        {0, 10, true},   // post-processed flames
        {12, 0, false},  // pre-processed smoke mask
        {13, 0, true},   // pre-processed temperature mask
        {0, 14, true},   // pre-processed flames
        {16, 15, false}, // mask shapes
        {17, 16, false}, // noise
    };
    for (const Case& c : cases) {
        Uniforms_Masking m;
        m.modulation_mask_source = {c.mask_source, 0, 0, 0};
        m.modulation_source_combustion = {c.source, 0, 0, 0};
        m.modulation_target_combustion = {4, 5, 6, 7};
        switch_off_colour_reading_slots(m);
        EXPECT_EQ(m.modulation_target_combustion[0], c.off ? 1000 : 4) << c.mask_source << " " << c.source;
        EXPECT_EQ(m.modulation_target_combustion[1], 5);
    }
}

// Builds only the two masking programs and makes every texture the pass touches: the 32^3 fields,
// four 1^3 textures of each animation kind and a 256-texel curve row.
class Masking : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {P::Masking_2, P::Masking_Minimal_2}));
        for (N name : {N::Advection, N::Advection_Upscaled, N::Velocity}) make(name, {n, n, n});
        for (int i = 0; i < 4; ++i) {
            make(Texture_Name(size_t(N::Animation_SDF_Velocity0) + i), {1, 1, 1});
            make(Texture_Name(size_t(N::Animation_Mask0) + i), {1, 1, 1});
        }
        make(N::Curve_Array_Texture, {256, 1, 0});
        std::vector<float> ramp(256);
        // A linear ramp from 0 to 1, with texel i holding i/255.
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 255.0f;
        glTextureSubImage2D(volume_textures::handle(ctx, N::Curve_Array_Texture, 0), 0, 0, 0, 256, 1, GL_RED, GL_FLOAT,
                            ramp.data());
        auto& sim = ctx.sim_ctx;
        // 1024-byte buffers for mask shapes and particles; no case here writes them.
        sim.ssbo_distance_fields_masks = *create_ssbo(1024);
        sim.ssbo_particles = *create_ssbo(1024);
        sim.timestep = 1.0f;
        // Density scales of 100 act as a factor of 1 in density_stage below. The case that sets
        // 200 expects a factor of 2.
        sim.smoke_density_scale = 100;
        sim.smoke_density_clamp = 1000;
        sim.fuel_density_scale = 100;
        sim.flames_density_scale = 100;
        sim.uniforms_raymarch.element_fuel_level = 1;
        sim.uniforms_raymarch.element_flames_level = 1;
        // With show_sim at 1, smoke, fuel and flames pass; the case that sets it to 0 expects all
        // three scaled to 0.
        sim.masking_uniforms.show_sim = 1;
        sim.masking_uniforms.border_mask_ramp = 1;
    }
    void TearDown() override {
        volume_textures::delete_all(ctx);
        delete_ssbo(ctx.sim_ctx.ssbo_distance_fields_masks);
        delete_ssbo(ctx.sim_ctx.ssbo_particles);
        release_programs(ctx);
    }

    void make(Texture_Name name, std::array<uint32_t, 3> size) { ASSERT_TRUE(volume_textures::make(ctx, name, size)); }
    void write(Texture_Name name, int64_t offset, const Field& f) { volume_textures::write(ctx, name, offset, f); }
    Field read(Texture_Name name, int64_t offset) { return volume_textures::read(ctx, name, offset); }

    Context ctx;
};

// Half-float values of both signs, varying across the grid.
Field input_field() {
    // Each channel repeats with a different period. Smoke spans -0.5..1.0, temperature 0..400,
    // fuel -0.25..0.75 and flames 0..0.375, so negative inputs occur.
    Field f(voxels);
    for (size_t i = 0; i < voxels; ++i)
        f[i] = {float(i % 7) * 0.25f - 0.5f, float(i % 5) * 100.0f, float(i % 3) * 0.5f - 0.25f, float(i % 4) * 0.125f};
    return f;
}

// The density stage of the Combustion mode with the fixture's settings, on the input
// clamped at 0.
std::array<float, 4> density_stage(std::array<float, 4> v, float smoke_scale, float fuel_scale, float flames_scale) {
    // Negative inputs go to 0 before scaling. Smoke is then held in [0, 10] and temperature passes
    // unscaled; for example, smoke 1.0 at factor 2 gives 2, and smoke -0.5 gives 0.
    for (float& c : v) c = std::max(c, 0.0f);
    return {std::clamp(v[0] * smoke_scale, 0.0f, 10.0f), v[1], std::max(0.0f, v[2] * fuel_scale),
            std::max(0.0f, v[3] * flames_scale)};
}

// Counts wrong channels with a tolerance of 1e-3 times max(1, |expected|) and reports only the
// first three. The negated <= counts a NaN as wrong.
int mismatches(const Field& got, const std::function<std::array<float, 4>(size_t)>& expected) {
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const auto e = expected(i);
        for (int c = 0; c < 4; ++c)
            if (!(std::abs(got[i][c] - e[c]) <= 1e-3f * std::max(1.0f, std::abs(e[c])))) {
                if (wrong < 3) ADD_FAILURE() << "voxel " << i << " channel " << c << ": " << got[i][c] << " != " << e[c];
                ++wrong;
            }
    }
    return wrong;
}

TEST_F(Masking, FieldPassesAsSettingsSay) {
    const Field in = input_field();
    struct Case {
        const char* what;
        std::function<void(Simulation_Context&)> set;
        bool full;
        std::function<std::array<float, 4>(size_t)> expected;
    };
    // The expected output at the fixture's settings: a factor of 1 on every density.
    const auto plain = [&](size_t i) { return density_stage(in[i], 1, 1, 1); };
    const Case cases[] = {
        {"minimal pass: clamp and density stage", [](Simulation_Context& s) { s.smoke_density_scale = 200; },
         false, [&](size_t i) { return density_stage(in[i], 2, 1, 1); }},
        {"full pass without post-processing, slots or fade", [](Simulation_Context&) {}, true, plain},
        {"hidden simulation keeps only temperature", [](Simulation_Context& s) { s.masking_uniforms.show_sim = 0; },
         true, [&](size_t i) { return density_stage(in[i], 0, 0, 0); }},
        {"target code 1000 leaves the voxel unchanged",
         [](Simulation_Context& s) {
             auto& m = s.masking_uniforms;
             m.modulation_count = 1;
             m.modulation_source_combustion = {17, 0, 0, 0};
             m.modulation_constant_amplitude = {0.75f, 0, 0, 0};
             m.modulation_source_max = {1, 1, 1, 1};
             m.modulation_max_intensity = {1, 1, 1, 1};
             m.modulation_target_mask_max = {1, 1, 1, 1};
             m.modulation_target_combustion = {1000, 0, 0, 0};
         },
         true, plain},
        {"a source range of zero width is a step, not 0/0",
         [](Simulation_Context& s) {
             auto& m = s.masking_uniforms;
             m.modulation_count = 1;
             m.modulation_source_combustion = {17, 0, 0, 0};
             m.modulation_constant_amplitude = {0.75f, 0, 0, 0};
             m.modulation_source_min = {0.5f, 0, 0, 0};
             m.modulation_source_max = {0.5f, 0, 0, 0};
             m.modulation_max_intensity = {1, 1, 1, 1};
             m.modulation_target_mask_max = {1, 1, 1, 1};
             m.modulation_target_combustion = {0, 0, 0, 0};  // replace smoke
         },
         true, [&](size_t i) { return density_stage({1, in[i][1], in[i][2], in[i][3]}, 1, 1, 1); }},
        {"zero velocity makes motion blur change nothing",
         [](Simulation_Context& s) {
             s.volume_post_process = Volume_Post_Process_Type::Motion_Blur;
             s.masking_uniforms.volume_post_process = 1;
             s.masking_uniforms.motionblur_intensity = 1;
             s.masking_uniforms.smoke_mb_style = 1;
             s.masking_uniforms.temperature_mb_style = 2;
             s.masking_uniforms.fuel_mb_style = 3;
         },
         true, plain},
    };
    // A -7 sentinel sits below anything the density stage yields, so it exposes any voxel the pass
    // did not write.
    const Field zero(voxels, {0, 0, 0, 0});
    const Field sentinel(voxels, {-7, -7, -7, -7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The context is saved and restored around each case, so one case's settings never carry
        // into the next.
        Simulation_Context saved = ctx.sim_ctx;
        c.set(ctx.sim_ctx);
        write(N::Advection, 0, in);
        write(N::Advection, 1, sentinel);
        // Zero velocity, which the motion blur case relies on to change nothing.
        write(N::Velocity, 0, zero);
        // The pass's output is read at offset 1 of Advection and compared with the case's expected
        // values.
        do_mask(ctx, 0, 0, c.full);
        EXPECT_EQ(mismatches(read(N::Advection, 1), c.expected), 0);
        EXPECT_EQ(mismatches(read(N::Advection, 0), [&](size_t i) { return in[i]; }), 0) << "the state is read only";
        ctx.sim_ctx = saved;
    }
}

// A depth of 22 has no masking program, so neither the minimal nor the full pass may write the
// coarse or the upscaled output. A sentinel mixing -7 and 3 is written to both outputs first.
TEST_F(Masking, TooDeepAMaskListLeavesBothOutputsAsTheyWere) {
    const Field sentinel(voxels, {-7, 3, -7, 3});
    ctx.sim_ctx.upscaling = Upscaler_Setting::X2;
    ctx.sim_ctx.uniforms_distance_ops_masks_max_depth = 22;
    write(N::Advection, 0, input_field());
    write(N::Advection, 1, sentinel);
    write(N::Advection_Upscaled, 1, sentinel);
    for (bool full : {false, true}) {
        do_mask(ctx, 0, 0, full);
        EXPECT_EQ(mismatches(read(N::Advection, 1), [&](size_t i) { return sentinel[i]; }), 0);
        EXPECT_EQ(mismatches(read(N::Advection_Upscaled, 1), [&](size_t i) { return sentinel[i]; }), 0);
    }
}

}  // namespace
}  // namespace fumorant_simulator
