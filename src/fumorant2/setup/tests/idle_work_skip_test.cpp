// The step's passes leave out work where it provably changes nothing: the cubic
// interpolation of advection source boxes that hold only zeros. On a graph built from the
// real nodes, the fields after a run of steps match those of the plain passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/setup/tests/sphere_emitter_scene.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/injection.h"
#include "fumorant2/simulator/tests/full_dispatch_readback.h"
#include "fumorant2/simulator/tests/step_fixture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;

class IdleWorkSkip : public fs::Fluid_Step_Test {
protected:
    // The fields after `steps` steps from a reset grid.
    std::vector<std::vector<float>> run(const test_nodes::Project& project, bool skip, int steps) {
        ctx.skip_idle_work = skip;
        Setup_State state;
        const Setup_Project settings{.root = project.ctx, .loop_region = {0, 100}, .playing = true};
        trace.clear();
        auto stepped = [&] { return std::ranges::count(trace, std::string("Sim: Advection")); };
        ctx.sim_ctx.should_hard_reset = true;
        for (int frame = 0; frame < 2 * steps && stepped() < steps; ++frame) {
            do_simulation_setup(settings, ctx, state);
            fs::do_simulation(ctx, fs::Draw_Mode::No_Render, 0);
        }
        EXPECT_EQ(stepped(), steps);
        return {read<float>(N::Velocity, 4), read<float>(N::Advection, 4), read<float>(N::Extra_Divergence, 1)};
    }
};

// Within the rounding of half floats, relative to the field's largest value.
void expect_same_field(const std::vector<float>& fast, const std::vector<float>& plain, const char* name) {
    ASSERT_EQ(fast.size(), plain.size()) << name;
    float largest = 0;
    for (float v : plain) largest = std::max(largest, std::abs(v));
    size_t differing = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (!(std::abs(fast[i] - plain[i]) <= 1e-3f * std::max(largest, 1e-3f))) ++differing;
    EXPECT_EQ(differing, 0u) << name << ": largest value " << largest;
}

TEST_F(IdleWorkSkip, StepsMatchThePlainPasses) {
    // The sphere off the grid's axis: the smoke fills only part of the grid, so many
    // source boxes are empty while others are not. Divergence noise and a soft edge run the
    // emitter's optional work.
    test_nodes::Sphere_Emitter_Scene scene;
    auto* emitter = scene.emitter;
    scene.sphere->transform.position = {0.2, -0.1, -0.8};
    emitter->divergence_rate = 20;
    emitter->divergence_rnd_scale = 1;
    emitter->divergence_rnd_intensity = 50;
    emitter->emission_smoothness = 2;

    const auto plain = run(scene.project, false, 12);
    const auto fast = run(scene.project, true, 12);
    ASSERT_EQ(chain(N::Advection).size, (std::array<uint32_t, 3>{32, 32, 32}));
    float smoke = 0;
    for (size_t i = 0; i < plain[1].size(); i += 4) smoke += plain[1][i];
    ASSERT_GT(smoke, 1.0f) << "the emitter injected nothing";
    expect_same_field(fast[0], plain[0], "velocity");
    expect_same_field(fast[1], plain[1], "voxel data");
    expect_same_field(fast[2], plain[2], "extra divergence");
}

// With the floor blocked, with and without a ball collider on the fluid above the
// emitter: the collision and solver shortcuts (masks cleared open, the coarsest level's
// iterations in one dispatch, the vertex correction without openness in open tiles)
// leave the fields as the plain passes do.
TEST_F(IdleWorkSkip, StepsWithABlockedFloorAndCollidersMatchThePlainPasses) {
    for (bool collider : {false, true}) {
        test_nodes::Sphere_Emitter_Scene scene;
        scene.sim->blocking_floor = true;
        if (collider) {
            auto* node = scene.project.add<nodes::Node_Collider>();
            auto* ball = scene.project.add<nodes::Node_Shape_Primitive>();
            node->collider_active = true;
            node->mode = nodes::Volume_Particle_Mode::Volume;
            node->velocity_transfer = 50;
            ball->shape_active = true;
            ball->type = fs::Primitive_Emit_Type::Sphere;
            ball->sphere_radius = 0.4;
            ball->transform.position = {0.1, 0, -0.2};
            test_nodes::link(ball, 0, graph::find_input_pin_by_label(node, "Shapes"));
            test_nodes::link(node, 0, graph::find_input_pin_by_label(scene.sim, "Colliders"));
        }
        const auto plain = run(scene.project, false, 12);
        const auto fast = run(scene.project, true, 12);
        const char* what = collider ? "collider" : "no collider";
        EXPECT_EQ(ctx.sim_ctx.collision_uniforms.colliderCount, collider ? 1 : 0) << what;
        expect_same_field(fast[0], plain[0], "velocity");
        expect_same_field(fast[1], plain[1], "voxel data");
        expect_same_field(fast[2], plain[2], "extra divergence");
    }
}

// An emitter that blows the fluid apart, with large vorticity on: fast fluid stretches
// some advection source boxes beyond shared memory, where the pass must run the full
// program after the boxed one, and confinement needs its coarse scale.
TEST_F(IdleWorkSkip, StepsOfFastFluidWithLargeVorticityMatchThePlainPasses) {
    test_nodes::Sphere_Emitter_Scene scene;
    scene.emitter->divergence_rate = 3000;
    scene.sim->large_vorticity = 50;
    const auto plain = run(scene.project, false, 12);
    const auto fast = run(scene.project, true, 12);
    EXPECT_NE(fs::full_dispatch_groups(ctx, false), (std::array<uint32_t, 3>{0, 0, 0})) << "every source box fitted";
    expect_same_field(fast[0], plain[0], "velocity");
    expect_same_field(fast[1], plain[1], "voxel data");
    expect_same_field(fast[2], plain[2], "extra divergence");
}

// Moving curl noise forces on the grid and on the emitter, with the emitter's divergence
// noise: the injection program built without the parts these settings leave idle gives
// the plain program's fields. A mask on the grid's force needs the full program.
TEST_F(IdleWorkSkip, StepsWithNoiseForcesMatchThePlainPasses) {
    for (bool masked : {false, true}) {
        test_nodes::Sphere_Emitter_Scene scene;
        scene.emitter->divergence_rate = 20;
        scene.emitter->divergence_rnd_scale = 1;
        scene.emitter->divergence_rnd_intensity = 50;
        auto noise_force = [&](const char* owner_pin, graph::Node* owner, double speed) {
            auto* force = scene.project.add<nodes::Node_Force_Noise>();
            force->force_active = true;
            force->mode = nodes::Volume_Particle_Mode::Volume;
            force->curl_noise = true;
            force->animation_speed = speed;
            force->scale = 0.5;
            force->octaves = 2;
            force->lacunarity = 2;
            force->gain = 0.5;
            force->amplitude = 30;
            force->weighting_constant = 100;
            force->smoke_range = {0, 1000};
            force->temperature_range = {-1000, 100000};
            test_nodes::link(force, 0, graph::find_input_pin_by_label(owner, owner_pin));
            return force;
        };
        auto* grid_force = noise_force("Forces", scene.sim, 0.7);
        noise_force("Forces", scene.emitter, 1.3);
        if (masked) {
            auto* ball = scene.project.add<nodes::Node_Shape_Primitive>();
            ball->shape_active = true;
            ball->type = fs::Primitive_Emit_Type::Sphere;
            ball->sphere_radius = 0.6;
            test_nodes::link(ball, 0, graph::find_input_pin_by_label(grid_force, "Mask Shapes"));
        }

        const auto plain = run(scene.project, false, 8);
        const auto fast = run(scene.project, true, 8);
        const char* what = masked ? "masked" : "unmasked";
        const auto work = fs::injection_work(ctx.sim_ctx);
        EXPECT_EQ(work.force_kinds, fs::force_kind::curl_noise | fs::force_kind::animated_noise) << what;
        const auto full = fs::injection_program(ctx.sim_ctx.simulation_mode, ctx.sim_ctx.uniforms_distance_ops_max_depth);
        ASSERT_TRUE(full.has_value());
        EXPECT_EQ(fs::injection_variant(*full, work) == *full, masked) << what;
        expect_same_field(fast[0], plain[0], "velocity");
        expect_same_field(fast[1], plain[1], "voxel data");
        expect_same_field(fast[2], plain[2], "extra divergence");
    }
}

}  // namespace
}  // namespace fumorant2
