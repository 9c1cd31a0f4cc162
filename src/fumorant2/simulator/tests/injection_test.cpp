/*
 * Checks the injection pass on a 32^3 grid. The fixture fills every voxel of Advection with one
 * state, sets up emitters, runs inject_pass and reads back the centre voxel (16, 16, 16), so
 * hand-worked cases can cover smoke emission, combustion, coloured smoke, extra divergence, masked
 * forces and per-emitter force lists. Further tests check that the upscaled pass leaves coarse
 * velocity and divergence alone, and that injection_variant keeps the lean program only when a
 * step needs nothing outside it. A last test checks that the bit constants match the #define
 * values in the embedded shader sources.
 */
#include "fumorant2/simulator/injection.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>

#include "fumorant2/simulator/injection_kinds.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "shaders/shader_sources.h"
#include "step_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using Vec4 = std::array<float, 4>;

// One emitter's smoke settings, which inject copies into smoke_strength, smoke_rate,
// smoke_tightness and smoke_max.
struct Emitter_Setting {
    float strength, rate, tightness, max;
};

// One voxel's injection and combustion, worked by hand from the update rules: every
// emitter covers the whole grid, dissipation and cooling are off, dt = 1/60.
struct Case {
    const char* what;
    Vec4 old;  // smoke, temperature, fuel, flames
    // An empty list sets emitterCount to 0, so only combustion changes the voxel.
    std::vector<Emitter_Setting> smoke_emitters;
    Vec4 expected;
};

// Fixture with one shape covering the whole grid and combustion constants of 1 or 2, so that each
// case can be worked by hand.
class Injection_Test : public Fluid_Step_Test {
protected:
    void SetUp() override {
        Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& s = ctx.sim_ctx.advection_uniforms.sim;
        // The Case results, worked with dissipation and cooling off, hold only if these rates of 1
        // leave the values unchanged.
        s.force_dissipation_rate = s.smoke_dissipation_rate = s.fuel_dissipation_rate = 1;
        s.flames_dissipation_rate = s.temperature_cooling = 1;
        // With these extinction constants, flames at temperature 1 go out and become as much
        // smoke: 0.5 flames turn into 0.5 smoke.
        s.extinction_smoke_temperature = 1;
        s.extinction_flames_loss = 1;
        s.extinction_smoke_gain = 1;
        // Ignition is at 2, with loss and gain of 1. At temperature 2, fuel 0.5 becomes flames
        // 0.5; at 1.75 nothing burns.
        s.combustion_ignition_temperature = 2;
        s.combustion_fuel_loss = 1;
        s.combustion_flames_gain = 1;
        // The only shape, centred on the grid with params[0] of 1000. The cases rely on it
        // covering every voxel, and the force test copies it for its mask.
        Distance_Op everywhere;
        everywhere.rot = everywhere.previous_rot = {0, 0, 0, 1};
        everywhere.pos = everywhere.previous_pos = {16, 16, 16};
        everywhere.scale = everywhere.previous_scale = 1;
        everywhere.params[0] = 1000;
        ctx.sim_ctx.uniforms_distance_ops = {everywhere};
        // The buffer is sized for one Distance_Op. A test that adds a second op relies on the
        // upload growing it.
        auto buffer = create_ssbo(sizeof(Distance_Op));
        ASSERT_TRUE(buffer.has_value());
        ctx.sim_ctx.ssbo_distance_fields = *buffer;
    }
    void TearDown() override {
        // The buffer is freed before the base fixture's TearDown runs.
        delete_ssbo(ctx.sim_ctx.ssbo_distance_fields);
        Fluid_Step_Test::TearDown();
    }

    // Writes old to every voxel, runs the chosen program once and returns the centre voxel. Since
    // every voxel holds the same state, no neighbour can pull the centre toward another value.
    Vec4 inject(Vec4 old, const std::vector<Emitter_Setting>& emitters,
                Program_Type program = Program_Type::Inject_Combustion_2) {
        auto& u = ctx.sim_ctx.advection_uniforms;
        u.emitterCount = int32_t(emitters.size());
        for (size_t i = 0; i < emitters.size(); ++i) {
            auto& e = u.emitter[i];
            // Each emitter is reset first, because the uniforms persist across calls within one
            // test.
            e = {};
            e.emit_active = e.emit_pulse_active = 1;
            e.num_shapes = 1;
            e.smoke_strength = emitters[i].strength;
            e.smoke_rate = emitters[i].rate;
            e.smoke_tightness = emitters[i].tightness;
            e.smoke_max = emitters[i].max;
            e.smoke_primary_color = smoke_colour;
            e.temperature_max = e.fuel_max = 1000;  // no injection of the others
            // Tightness 1 pulls a channel to its strength, so strengths equal to the old
            // temperature and fuel keep those channels where they were.
            e.temperature_strength = old[1];
            e.fuel_strength = old[2];
            e.temperature_tightness = e.fuel_tightness = 1;
        }
        // Four floats per voxel; float i takes old[i % 4].
        std::vector<float> texels(size_t(32) * 32 * 32 * 4);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = old[i % 4];
        write(N::Advection, texels, 4);
        inject_pass(ctx, program, false);
        const auto out = read<float>(N::Advection, 4);
        // The centre voxel (16, 16, 16) in x-fastest order sits at ((16*32+16)*32+16)*4 = 67648.
        const size_t i = size_t((16 * 32 + 16) * 32 + 16) * 4;
        return {out[i], out[i + 1], out[i + 2], out[i + 3]};
    }

    // Primary colour given to every emitter. It stays zero unless a test sets it before calling
    // inject.
    std::array<float, 3> smoke_colour = {};
};

TEST_F(Injection_Test, SingleVoxelInjectionAndCombustion) {
    // Tightness 0 adds rate*dt = 2/60, so 0.2 becomes 0.2333. From 0.99 the same step reaches
    // 1.0233 and is held at the max of 1. Two emitters at tightness 1 pulling to 0.25 and 0.75
    // land on their mean, 0.5.
    const Case cases[] = {
        {"tightness 1 pulls down to the strength", {0.8f, 0, 0, 0}, {{0.5f, 0, 1, 1}}, {0.5f, 0, 0, 0}},
        {"tightness 0 adds rate dt", {0.2f, 0, 0, 0}, {{0.5f, 2, 0, 1}}, {0.2f + 2.0f / 60, 0, 0, 0}},
        {"tightness 0 stops at the ceiling", {0.99f, 0, 0, 0}, {{0.5f, 2, 0, 1}}, {1, 0, 0, 0}},
        {"two emitters average", {0, 0, 0, 0}, {{0.25f, 0, 1, 1}, {0.75f, 0, 1, 1}}, {0.5f, 0, 0, 0}},
        {"at the extinction temperature flames go out", {0, 1, 0, 0.5f}, {}, {0.5f, 1, 0, 0}},
        {"above it they burn on", {0, 1.25f, 0, 0.5f}, {}, {0, 1.25f, 0, 0.5f}},
        {"at the ignition temperature fuel burns", {0, 2, 0.5f, 0}, {}, {0, 2, 0, 0.5f}},
        {"below it nothing burns", {0, 1.75f, 0.5f, 0}, {}, {0, 1.75f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        const Vec4 got = inject(c.old, c.smoke_emitters);
        // Each channel is checked on its own and tagged with the case text, so a failure names the
        // rule that broke.
        for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(got[ch], c.expected[ch], 2e-3) << c.what << " channel " << ch;
    }
}

// Coloured smoke mixes the colour by the share of injected smoke; where there is no smoke
// at all the old colour stays.
TEST_F(Injection_Test, ColouredSmokeMixesByTheInjectedShare) {
    // Blue, so that a mixed colour can be told apart from the old red.
    smoke_colour = {0, 0, 1};
    // In this program channels 1 to 3 carry the colour. Smoke rising from 0.5 to 1 is half
    // injected, so old red (1, 0, 0) moves halfway to blue, giving (0.5, 0, 0.5). With strength 0
    // and no smoke, the colour stays.
    const Case cases[] = {
        {"no smoke keeps the colour", {0, 0.25f, 0.5f, 0.75f}, {{0, 0, 1, 1}}, {0, 0.25f, 0.5f, 0.75f}},
        {"half injected mixes halfway", {0.5f, 1, 0, 0}, {{1, 0, 1, 1}}, {1, 0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const Vec4 got = inject(c.old, c.smoke_emitters, Program_Type::Inject_Colored_Smoke_2);
        for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(got[ch], c.expected[ch], 2e-3) << c.what << " channel " << ch;
    }
}

// What an emitter asks of the projection arrives per step in the extra divergence.
TEST_F(Injection_Test, EmitterDivergenceReachesTheProjection) {
    auto& u = ctx.sim_ctx.advection_uniforms;
    // Runs once to set up a whole-grid emitter. Its settings stay in the uniforms for the direct
    // pass below, which only adds the divergence rate.
    inject({0, 0, 0, 0}, {{0, 0, 1, 1}});
    u.emitter[0].divergence_rate = 0.5f;
    inject_pass(ctx, Program_Type::Inject_Combustion_2, false);
    // Every voxel is checked, since the emitter covers the whole grid.
    for (float d : read<float>(N::Extra_Divergence, 1)) ASSERT_NEAR(d, 0.5f, 1e-3);  // rate * dt * 60
}

// A global point force of strength 5 without falloff pushes every voxel it weighs away
// from its centre, and asks the projection for its divergence; a mask that leaves the
// voxel out stops both.
TEST_F(Injection_Test, GlobalForceReachesVelocityAndDivergenceInsideItsMask) {
    auto& sim = ctx.sim_ctx;
    Force point;
    point.rot = {0, 0, 0, 1};
    // A point force placed at 16.5 on each axis, with strength 5 in params[0].
    point.pos = {16.5f, 16.5f, 16.5f};
    point.scale = 0.5f;  // divergence
    point.params[0] = 5;
    point.params[3] = point.params[4] = point.params[5] = point.params[6] = 1;
    point.weighting_params = {0, 0x3C00u << 16, 0x7BFFu << 16, 0x7BFFu << 16};  // constant weight 1, any smoke, any temperature
    // The mask copies the whole-grid shape, moves it onto the force and sets params[0] to 2. The
    // masked case expects this to leave out the voxel 4 voxels away.
    Distance_Op mask = sim.uniforms_distance_ops[0];
    mask.pos = point.pos;
    mask.params[0] = 2;
    sim.uniforms_distance_ops.push_back(mask);  // past the buffer's first size: the upload grows it
    // The grid's force list is the single record at index 0.
    sim.advection_uniforms.sim.start_forces = 0;
    sim.advection_uniforms.sim.num_forces = 1;
    struct Case {
        const char* what;
        int32_t mask_shapes;
        float push, divergence;
    } cases[] = {{"unmasked", 0, 5.0f / 60, 0.5f}, {"masked out", 1, 0, 0}};
    for (const Case& c : cases) {
        // The mask is op 1, the one pushed above; num_shapes of 0 leaves the force unmasked.
        point.start_shapes = 1;
        point.num_shapes = c.mask_shapes;
        sim.uniforms_forces = {point};
        // Velocity is zeroed per case, so the second case cannot read the first case's push.
        write(N::Velocity, std::vector<float>(size_t(32) * 32 * 32 * 4, 0), 4);
        inject_pass(ctx, Program_Type::Inject_Combustion_2, false);
        // Voxel (20, 16, 16) has index (16*32+16)*32+20 = 16916. Velocity reads scale it by 4
        // channels; the 1-channel divergence does not.
        const size_t i = size_t((16 * 32 + 16) * 32 + 20);  // 4 voxels along +x from the centre
        const auto velocity = read<float>(N::Velocity, 4);
        EXPECT_NEAR(velocity[i * 4], c.push, 1e-4) << c.what;
        // The voxel lies on the +x axis from the force, so the y component must stay 0.
        EXPECT_NEAR(velocity[i * 4 + 1], 0, 1e-4) << c.what;
        EXPECT_NEAR(read<float>(N::Extra_Divergence, 1)[i], c.divergence, 1e-3) << c.what;
    }
}

// Each emitter's forces push by that emitter's weight, the grid's forces everywhere: three
// emitters of weights 1, 0.5 and 0.25 over the whole grid, the middle one without forces,
// and point forces of strengths 1 (first emitter), 2 and 4 (last emitter) and 8 (grid),
// each with divergence 0.5. A force counted in the wrong list changes the push.
TEST_F(Injection_Test, ForceListsActThroughTheirOwners) {
    auto& sim = ctx.sim_ctx;
    auto& u = sim.advection_uniforms;
    // One point force copied four times, differing only in strength: records 0 to 3 hold 1, 2, 4
    // and 8.
    Force point;
    point.rot = {0, 0, 0, 1};
    point.pos = {16.5f, 16.5f, 16.5f};
    point.scale = 0.5f;
    point.params[3] = point.params[4] = point.params[5] = point.params[6] = 1;
    point.weighting_params = {0, 0x3C00u << 16, 0x7BFFu << 16, 0x7BFFu << 16};
    sim.uniforms_forces.clear();
    for (float strength : {1.0f, 2.0f, 4.0f, 8.0f}) {
        point.params[0] = strength;
        sim.uniforms_forces.push_back(point);
    }
    struct List {
        float weight;
        int32_t start, count;
    };
    // Weight, first record and count per emitter: emitter 0 owns record 0, emitter 1 owns none,
    // emitter 2 owns records 1 and 2.
    const List lists[] = {{1, 0, 1}, {0.5f, 1, 0}, {0.25f, 1, 2}};
    u.emitterCount = 3;
    for (int e = 0; e < 3; ++e) {
        u.emitter[e] = {};
        // emit_active serves as the emitter's weight here: 1, 0.5 and 0.25.
        u.emitter[e].emit_active = lists[e].weight;
        u.emitter[e].emit_pulse_active = 1;
        u.emitter[e].num_shapes = 1;
        u.emitter[e].start_forces = lists[e].start;
        u.emitter[e].num_forces = lists[e].count;
    }
    // The grid's own list is record 3, strength 8.
    u.sim.start_forces = 3;
    u.sim.num_forces = 1;
    write(N::Velocity, std::vector<float>(size_t(32) * 32 * 32 * 4, 0), 4);
    write(N::Advection, std::vector<float>(size_t(32) * 32 * 32 * 4, 0), 4);
    inject_pass(ctx, Program_Type::Inject_Combustion_2, false);
    const size_t i = size_t((16 * 32 + 16) * 32 + 20);  // 4 voxels along +x from the centre
    // Emitter forces are averaged by weight over all three emitters, including the one without
    // forces: (1*1 + 0.25*6) / 1.75 = 1.4286. The grid force adds its full 8, and over dt this
    // gives 9.4286/60 = 0.1571.
    const float emitters_push = (1 * 1 + 0.25f * (2 + 4)) / (1 + 0.5f + 0.25f);
    EXPECT_NEAR(read<float>(N::Velocity, 4)[i * 4], (emitters_push + 8) / 60, 2e-4);
    // Divergence is summed rather than averaged: 1*0.5 from emitter 0, 0.25*(0.5+0.5) from emitter
    // 2 and 0.5 from the grid force make 1.25.
    EXPECT_NEAR(read<float>(N::Extra_Divergence, 1)[i], 1 * 0.5f + 0.25f * (0.5f + 0.5f) + 0.5f, 2e-3);
}

// The upscaled pass works on the finer voxel grid only: velocity and the extra divergence
// keep their values.
TEST_F(Injection_Test, UpscaledPassChangesOnlyTheFineVoxels) {
    // With X2 upscaling, the 16^3 grid has a 32^3 fine grid, the size checked below.
    ctx.sim_ctx.upscaling = Upscaler_Setting::X2;
    set_grid(16);
    auto& u = ctx.sim_ctx.advection_uniforms;
    // Buoyancy, gravity and a divergence rate are switched on, so any write the upscaled pass made
    // to velocity or divergence would show.
    u.sim.buoyancy = 1;
    u.sim.overall_gravity = 1;
    u.emitterCount = 1;
    u.emitter[0].emit_active = u.emitter[0].emit_pulse_active = 1;
    u.emitter[0].num_shapes = 1;
    u.emitter[0].smoke_strength = u.emitter[0].smoke_max = u.emitter[0].smoke_tightness = 1;
    u.emitter[0].divergence_rate = 1;
    write(N::Velocity, std::vector<float>(size_t(16) * 16 * 16 * 4, 0.25f), 4);
    write(N::Extra_Divergence, std::vector<float>(size_t(16) * 16 * 16, 0.5f), 1);
    inject_pass(ctx, Program_Type::Inject_Combustion_2, true);
    // Exact equality: untouched values must come back bit for bit.
    for (float v : read<float>(N::Velocity, 4)) ASSERT_EQ(v, 0.25f);
    for (float d : read<float>(N::Extra_Divergence, 1)) ASSERT_EQ(d, 0.5f);
    const auto fine = read<float>(N::Advection_Upscaled, 4);
    ASSERT_EQ(fine.size(), size_t(32) * 32 * 32 * 4);
    // Strength, max and tightness of 1 pull the fine smoke channel to 1 in every voxel.
    for (size_t i = 0; i < fine.size(); i += 4) ASSERT_NEAR(fine[i], 1.0f, 1e-3) << i;
}

// A step's settings pick the injection program: the lean one only while everything the
// step uses is in it. Starts from two moving curl noise forces (one on the grid, one on
// the emitter), the emitter's divergence noise and a sphere as its shape, and changes one
// setting per case.
TEST(InjectionVariant, LeanProgramOnlyWhereItHoldsAllTheStepUses) {
    using P = Program_Type;
    // change edits one setting of the base context. full is the program for the step, and expected
    // is what injection_variant should turn it into.
    struct Case {
        const char* what;
        void (*change)(Simulation_Context&);
        P full, expected;
    };
    // The base case, "no forces" and "a box" keep the lean _Moving_Curl_Noise program of the same
    // family and depth. Every other change expects the full program back unchanged.
    const Case cases[] = {
        {"moving curl noise", [](Simulation_Context&) {}, P::Inject_Combustion_2,
         P::Inject_Combustion_2_Moving_Curl_Noise},
        {"coloured smoke, deeper shapes", [](Simulation_Context&) {}, P::Inject_Colored_Smoke_8,
         P::Inject_Colored_Smoke_8_Moving_Curl_Noise},
        {"no forces", [](Simulation_Context& s) { s.uniforms_forces.clear(), s.advection_uniforms = {}; },
         P::Inject_Combustion_16, P::Inject_Combustion_16_Moving_Curl_Noise},
        {"a mask on a force", [](Simulation_Context& s) { s.uniforms_forces[1].num_shapes = 1; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"still noise", [](Simulation_Context& s) { s.uniforms_forces[0].params[7] = 0; }, P::Inject_Combustion_2,
         P::Inject_Combustion_2},
        {"noise without curl", [](Simulation_Context& s) { s.uniforms_forces[1].curl_noise = 0; },
         P::Inject_Colored_Smoke_4, P::Inject_Colored_Smoke_4},
        {"a point force", [](Simulation_Context& s) { s.uniforms_forces[0].type = 0; }, P::Inject_Combustion_2,
         P::Inject_Combustion_2},
        {"a vector field", [](Simulation_Context& s) { s.uniforms_forces[1].type = 3; }, P::Inject_Combustion_2,
         P::Inject_Combustion_2},
        {"simulation mask", [](Simulation_Context& s) { s.advection_uniforms.sim.mask_intensity = 0.5f; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"wind chaos alone", [](Simulation_Context& s) { s.advection_uniforms.sim.wind_chaos = 1; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"shredding", [](Simulation_Context& s) { s.advection_uniforms.sim.shredding_intensity = -1; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"emitter forces past the records", [](Simulation_Context& s) { s.advection_uniforms.emitter[0].num_forces = 2; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"grid forces before the records", [](Simulation_Context& s) { s.advection_uniforms.sim.start_forces = -1; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"a box", [](Simulation_Context& s) { s.uniforms_distance_ops[0].type = int32_t(Emit_Type::Box); },
         P::Inject_Combustion_4, P::Inject_Combustion_4_Moving_Curl_Noise},
        {"a noise shape", [](Simulation_Context& s) { s.uniforms_distance_ops[0].type = int32_t(Emit_Type::Noise); },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"a voxelized mesh",
         [](Simulation_Context& s) { s.uniforms_distance_ops[0].type = int32_t(Emit_Type::RT_Voxelized_Mesh); },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"two shapes in a union",
         [](Simulation_Context& s) {
             // Three ops, with the third given type 200, which the case text calls a union; the
             // emitter reads all three.
             s.uniforms_distance_ops.resize(3, s.uniforms_distance_ops[0]);
             s.uniforms_distance_ops[2].type = 200;
             s.advection_uniforms.emitter[0].num_shapes = 3;
         },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"a burst combiner", [](Simulation_Context& s) { s.uniforms_distance_ops[0].type = 112; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
        {"emitter shapes past the records", [](Simulation_Context& s) { s.advection_uniforms.emitter[0].num_shapes = 2; },
         P::Inject_Combustion_2, P::Inject_Combustion_2},
    };
    for (const Case& c : cases) {
        // A fresh context per case, so one change never leaks into the next.
        Simulation_Context sim;
        Force noise;
        // This is the base case's moving curl noise. Cases change it to type 0 for a point force,
        // type 3 for a vector field, or speed 0 for still noise.
        noise.type = 2;
        noise.curl_noise = 1;
        noise.params[7] = 0.5f;  // speed
        sim.uniforms_forces = {noise, noise};
        sim.uniforms_distance_ops = {Distance_Op{}};  // a sphere
        auto& u = sim.advection_uniforms;
        u.sim.start_forces = 0;
        u.sim.num_forces = 1;
        u.emitterCount = 1;
        // Record 0 is the grid's force, record 1 the emitter's.
        u.emitter[0].start_forces = 1;
        u.emitter[0].num_forces = 1;
        u.emitter[0].divergence_rnd_intensity = 0.5f;
        u.emitter[0].num_shapes = 1;
        u.emitter[1].num_forces = 5;  // past emitterCount: never read
        c.change(sim);
        // The variant is derived from the full program and from what injection_work reads out of
        // sim alone; no GL context is used.
        EXPECT_EQ(injection_variant(c.full, injection_work(sim)), c.expected) << c.what;
    }
}

// The program's bits are written twice, here and in the shaders; a bit that differs would
// build a program without code a step uses.
TEST(InjectionVariant, ShadersNameTheSameBits) {
    // A constant from the injection kinds header, together with the shader file and macro that
    // must carry the same value.
    struct Bit {
        std::string_view file, name;
        int64_t value;
    };
    const Bit bits[] = {
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_CURL_NOISE", force_kind::curl_noise},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_TRIPLE_NOISE", force_kind::triple_noise},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_ANIMATED_NOISE", force_kind::animated_noise},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_STILL_NOISE", force_kind::still_noise},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_VECTOR_FIELD", force_kind::vector_field},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_SHAPED", force_kind::shaped},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KIND_CHAOS", force_kind::chaos},
        {"shaders/Simulation/Includes/forces_def.glinc", "FORCE_KINDS_ALL", force_kind::all},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURE_FORCE_MASKS", inject_feature::force_masks},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURE_SIMULATION_MASK", inject_feature::simulation_mask},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURE_WIND", inject_feature::wind},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURE_SHREDDING", inject_feature::shredding},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURE_DIVERGENCE_NOISE", inject_feature::divergence_noise},
        {"shaders/Simulation/Includes/inject.glinc", "INJECT_FEATURES_ALL", inject_feature::all},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_PARTICLES", shape_kind::particles},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_MESH", shape_kind::mesh},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_SPIRAL", shape_kind::spiral},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_NOISE", shape_kind::noise},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_BURST", shape_kind::burst},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_MODIFIER", shape_kind::modifier},
        {"shaders/Common/library_SDF.glinc", "SDF_KIND_BLEND", shape_kind::blend},
        {"shaders/Common/library_SDF.glinc", "SDF_KINDS_ALL", shape_kind::all},
    };
    // The file is found by name in the embedded shader table. A missing file leaves text empty and
    // fails the assert.
    for (const Bit& bit : bits) {
        std::string_view text;
        for (const shaders::Shader_Source& source : shaders::shader_source_table())
            if (source.name == bit.file) text = source.bytes;
        ASSERT_FALSE(text.empty()) << bit.file;
        // The trailing space keeps a longer macro that starts with this name from matching.
        const std::string define = "#define " + std::string(bit.name) + " ";
        const size_t at = text.find(define);
        ASSERT_NE(at, std::string_view::npos) << bit.name;
        // from_chars reads a base-10 integer right after the define. If none parses, value stays
        // -1.
        int64_t value = -1;
        const char* first = text.data() + at + define.size();
        std::from_chars(first, text.data() + text.size(), value);
        EXPECT_EQ(value, bit.value) << bit.name;
    }
}

}  // namespace
}  // namespace fumorant_simulator
