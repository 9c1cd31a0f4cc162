/*
 * Tests of setup_emitters_colliders_forces. It takes a Simulation node and the nodes connected to
 * it, fills a Simulation_Context with emitter, collider and force uniforms and the flattened
 * distance-op lists, and returns Node_Problem entries naming the nodes it reports. The Setup
 * fixture adds a Simulation with voxel size 0.5 and zero position {1,1,1}, puts each shape holder
 * in the connected list, and runs the setup with a matching clock. Tests check the emitter and
 * depth limits and their messages, how percentages and positions are converted, how flags are
 * packed, and the constants derived from timestep, cooling and wind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/shape_setup.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Component_Emission_Type;
using fumorant_simulator::Simulation_Context;

struct Setup : ::testing::Test {
    test_nodes::Project project;
    nodes::Node_Simulation* sim = nullptr;
    std::vector<graph::Node*> connected;
    // One context shared by every run() in a test, so later runs write into the same fields.
    Simulation_Context ctx{};

    void SetUp() override {
        sim = project.add<nodes::Node_Simulation>();
        sim->voxel_size = 0.5;
        sim->zero_position_in_units = {1, 1, 1};
        connected.push_back(sim);
    }
    // Every holder made here is added to connected, the node list handed to the setup.
    template <typename T>
    T* shape_holder(const char* label) {
        auto* node = project.add<T>();
        node->label = label;
        connected.push_back(node);
        return node;
    }
    nodes::Node_Emitter* emitter(const char* label) {
        auto* e = shape_holder<nodes::Node_Emitter>(label);
        e->active = true;
        return e;
    }
    nodes::Node_Shape_Primitive* sphere_into(graph::Node* holder, double radius) {
        auto* p = project.add<nodes::Node_Shape_Primitive>();
        p->shape_active = true;
        p->sphere_radius = radius;
        test_nodes::link(p, 0, graph::find_input_pin_by_label(holder, "Shapes"));
        return p;
    }
    std::vector<nodes::Node_Problem> run() {
        // The clock's voxel size matches sim->voxel_size.
        return setup_emitters_colliders_forces(ctx, {.sim = sim, .connected = connected, .clock = {.voxel_size = 0.5f}});
    }
};

TEST_F(Setup, NinthEmitterIsLeftOutWithAWarningThatNamesIt) {
    const char* names[] = {"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "ninth"};
    // Nine emitters with one sphere each.
    for (const char* name : names) sphere_into(emitter(name), 1);
    const auto problems = run();
    // Both uniform copies stop at 8. The single problem names the ninth emitter in quotes and
    // states the limit.
    EXPECT_EQ(ctx.advection_uniforms.emitterCount, 8);
    EXPECT_EQ(ctx.advection_uniforms_limited.emitterCount, 8);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].node->label, "ninth");
    EXPECT_NE(problems[0].text.find("\"ninth\""), std::string::npos) << problems[0].text;
    EXPECT_NE(problems[0].text.find("at most 8"), std::string::npos) << problems[0].text;
    // One op per accepted emitter; the ninth emitter's sphere is not added.
    EXPECT_EQ(ctx.uniforms_distance_ops.size(), 8u);
    // Emitter 7's shapes start at op index 7, one op after each earlier emitter's.
    EXPECT_EQ(ctx.advection_uniforms.emitter[7].start_shapes, 7);
    EXPECT_EQ(ctx.uniforms_distance_ops_max_depth, 1);
}

TEST_F(Setup, EmissionTypes) {
    struct Case {
        Component_Emission_Type type;
        float strength, rate, max, tightness;
    };
    // Node percentages are divided by 100: rate 20 gives 0.2, max 50 gives 0.5, strength 30 gives
    // 0.3. Replace sets tightness to 1, and types without a clamp keep a max of 100000.
    const Case cases[] = {
        {Component_Emission_Type::No_Emission, 0, 0, 100000, 0},
        {Component_Emission_Type::Add, 0, 0.2f, 100000, 0},
        {Component_Emission_Type::Add_Clamped, 0, 0.2f, 0.5f, 0},
        {Component_Emission_Type::Replace, 0.3f, 0, 0.5f, 1},
    };
    auto* e = emitter("e");
    e->simple_smoke = 30, e->simple_smoke_rate = 20, e->smoke_max = 50;
    // The same emitter is reused, and each run rewrites emitter 0.
    for (const Case& c : cases) {
        e->smoke_emission_type = c.type;
        run();
        const auto& u = ctx.advection_uniforms.emitter[0];
        EXPECT_FLOAT_EQ(u.smoke_strength, c.strength) << int(c.type);
        EXPECT_FLOAT_EQ(u.smoke_rate, c.rate) << int(c.type);
        EXPECT_FLOAT_EQ(u.smoke_max, c.max) << int(c.type);
        EXPECT_FLOAT_EQ(u.smoke_tightness, c.tightness) << int(c.type);
    }
}

TEST_F(Setup, EmitterFlagsAndLimitedCopy) {
    auto* e = emitter("e");
    e->show_emitter = true;
    e->shadow_caster = false;
    e->emission_smoothness = 3;
    e->burst_duration = 1;
    e->burst_interval = 1;
    run();
    EXPECT_EQ(ctx.advection_uniforms.emitter[0].flags, 3u);
    // A burst duration of 1 plus an interval of 1 gives a cycle of 2.
    EXPECT_FLOAT_EQ(ctx.advection_uniforms.emitter[0].emit_pulse_cycle, 2);
    EXPECT_EQ(ctx.advection_uniforms_limited.emitter[0].flags, 3u);
    EXPECT_EQ(ctx.advection_uniforms_limited.emitter[0].emit_pulse_cycle, 2);
    // The limited copy keeps the flags and cycle but zeroes smoothness and emit_active.
    EXPECT_EQ(ctx.advection_uniforms_limited.emitter[0].emission_smoothness, 0);
    EXPECT_EQ(ctx.advection_uniforms_limited.emitter[0].emit_active, 0);
}

TEST_F(Setup, ShapesMoveIntoVoxelUnitsExceptNoise) {
    auto* e = emitter("e");
    sphere_into(e, 2)->transform.position = {1, 0, 0};
    auto* noise = project.add<nodes::Node_Shape_Noise>();
    noise->shape_active = true;
    noise->lacunarity = 2;
    noise->amplitude = 3;
    test_nodes::link(noise, 0, graph::find_input_pin_by_label(e, "Shapes"));
    run();
    // The sphere, the noise, and the entry that joins them.
    ASSERT_EQ(ctx.uniforms_distance_ops.size(), 3u);
    EXPECT_FLOAT_EQ(ctx.uniforms_distance_ops[0].params[0], 4);
    // Radius 2 / voxel 0.5 = 4. x = (1 + 1) / 0.5 = 4, because the zero position is added before
    // scaling.
    EXPECT_FLOAT_EQ(ctx.uniforms_distance_ops[0].pos[0], 4);
    EXPECT_FLOAT_EQ(ctx.uniforms_distance_ops[1].params[1], 2);
    // The noise's lacunarity and amplitude pass through unscaled.
    EXPECT_FLOAT_EQ(ctx.uniforms_distance_ops[1].params[3], 3);
}

TEST_F(Setup, EmitterForcesMoveWithTheEmitter) {
    auto* e = emitter("e");
    e->transform.position = {2, 0, 0};
    e->transform.rotation = {0, 0, 90};
    auto* point = project.add<nodes::Node_Force_Point>();
    point->force_active = true;
    point->transform.position = {1, 0, 0};
    test_nodes::link(point, 0, graph::find_input_pin_by_label(e, "Forces"));
    run();
    ASSERT_EQ(ctx.uniforms_forces.size(), 1u);
    // The force is counted on the emitter, not on the simulation.
    EXPECT_EQ(ctx.advection_uniforms.sim.num_forces, 0);
    EXPECT_EQ(ctx.advection_uniforms.emitter[0].num_forces, 1);
    // The local (1,0,0), turned 90° about z, is (0,1,0); adding the emitter's (2,0,0) gives
    // (2,1,0). Adding 1 and dividing by 0.5 then gives 6 and 4.
    EXPECT_NEAR(ctx.uniforms_forces[0].pos[0], (2 + 1) / 0.5, 1e-5);
    EXPECT_NEAR(ctx.uniforms_forces[0].pos[1], (1 + 1) / 0.5, 1e-5);
}

TEST_F(Setup, ColliderFlags) {
    using M = nodes::Volume_Particle_Mode;
    struct Case {
        bool linked;
        M mode;
        bool ignore;
        uint32_t flags;
        float volume_transfer, particle_transfer;
    };
    // An unlinked collider gets only 8, and linking adds 16 and/or 32 by mode. A velocity_transfer
    // of 50 is expected as 0.5 on each side the mode includes. Ignoring collisions in Particles
    // mode leaves flags at 0.
    const Case cases[] = {
        {false, M::Volume_And_Particles, false, 8, 0, 0},
        {true, M::Volume_And_Particles, false, 8 | 16 | 32, 0.5f, 0.5f},
        {true, M::Volume, false, 8 | 16, 0.5f, 0},
        {true, M::Particles, true, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh Simulation node and context, so nothing carries over between
        // cases.
        auto* s = project.add<nodes::Node_Simulation>();
        s->voxel_size = 1;
        auto* collider = project.add<nodes::Node_Collider>();
        collider->collider_active = true;
        collider->mode = c.mode;
        collider->ignore_collisions = c.ignore;
        collider->show_collider = collider->shadow_caster = collider->collider_emit_light = false;
        collider->velocity_transfer = 50;
        // Linked into the simulation's first input.
        if (c.linked) test_nodes::link(collider, 0, s->inputs[0]);
        std::vector<graph::Node*> nodes_list{s, collider};
        Simulation_Context local{};
        setup_emitters_colliders_forces(local, {.sim = s, .connected = nodes_list, .clock = {}});
        const auto& u = local.collision_uniforms.collider[0];
        EXPECT_EQ(local.collision_uniforms.colliderCount, 1);
        EXPECT_EQ(u.flags, c.flags) << c.linked << int(c.mode);
        EXPECT_FLOAT_EQ(u.velocity_transfer_volume, c.volume_transfer);
        EXPECT_FLOAT_EQ(u.velocity_transfer_particle, c.particle_transfer);
    }
}

TEST_F(Setup, DeepColliderTreeIsReported) {
    auto* collider = shape_holder<nodes::Node_Collider>("deep");
    collider->collider_active = true;
    // A blend chain ten levels deep under the collider's shapes.
    test_nodes::link_blend_chain(project.registry, project.ctx, 10,
                                 graph::find_input_pin_by_label(collider, "Shapes"));
    const auto problems = run();
    // The depth is recorded even though the node is reported.
    EXPECT_EQ(ctx.uniforms_distance_ops_colliders_max_depth, 10);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].node, collider);
    EXPECT_NE(problems[0].text.find("\"deep\""), std::string::npos);
}

TEST_F(Setup, ShapesTooDeepToInjectAreProblemsOfTheirNode) {
    struct Case {
        bool force;  // the chain is a force's mask, else an emitter's shapes
        int64_t depth;
    } cases[] = {{false, 21}, {false, 22}, {true, 21}, {true, 22}};
    for (const Case& c : cases) {
        auto* s = project.add<nodes::Node_Simulation>();
        graph::Node* holder = s;
        std::vector<graph::Node*> nodes_list{s};
        if (c.force) {
            auto* point = project.add<nodes::Node_Force_Point>();
            // This force is not in nodes_list; it reaches the setup through its link to the
            // simulation's Forces input.
            point->force_active = true;
            test_nodes::link(point, 0, graph::find_input_pin_by_label(s, "Forces"));
            holder = point;
        } else {
            auto* e = project.add<nodes::Node_Emitter>();
            e->active = true;
            nodes_list.push_back(e);
            holder = e;
        }
        holder->label = "holder";
        test_nodes::link_blend_chain(project.registry, project.ctx, c.depth,
                                     graph::find_input_pin_by_label(holder, c.force ? "Mask Shapes" : "Shapes"));
        Simulation_Context local{};
        const auto problems = setup_emitters_colliders_forces(local, {.sim = s, .connected = nodes_list, .clock = {}});
        // The depth is recorded even when over the limit, and a force mask counts toward the same
        // maximum as emitter shapes.
        EXPECT_EQ(local.uniforms_distance_ops_max_depth, c.depth) << c.force;
        // 21 is accepted and 22 is reported, for emitter shapes and force masks alike.
        EXPECT_EQ(problems.empty(), c.depth <= 21) << c.force << " " << c.depth;
        for (const auto& p : problems) {
            EXPECT_EQ(p.node, holder);
            EXPECT_NE(p.text.find("\"holder\""), std::string::npos) << p.text;
            EXPECT_NE(p.text.find("at most 21"), std::string::npos) << p.text;
        }
    }
}

TEST_F(Setup, SimulationConstants) {
    struct Case {
        double speed;
        std::array<double, 3> direction;
        std::array<float, 3> expected;
        float expected_speed;
    };
    // Zero speed zeroes the direction. A zero direction stays zero with speed 2. A negative speed
    // flips the direction: (0,3,4) normalised is (0,0.6,0.8), negated, with speed 2.
    const Case cases[] = {
        {0, {1, 0, 0}, {0, 0, 0}, 0},
        {2, {0, 0, 0}, {0, 0, 0}, 2},
        {-2, {0, 3, 4}, {0, -0.6f, -0.8f}, 2},
    };
    sim->timestep = 25;
    sim->adv_mode = true;
    sim->adv_parameters.temperature_cooling = 10;
    // With adv_mode on, the remap value of 50 is not used.
    sim->remap_parameters.temperature_cooling = 50;
    for (const Case& c : cases) {
        sim->wind_speed = c.speed;
        sim->wind_direction = c.direction;
        run();
        const auto& u = ctx.advection_uniforms.sim;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(u.wind_direction[i], c.expected[i]) << c.speed;
        EXPECT_FLOAT_EQ(u.wind_speed, c.expected_speed);
    }
    // A timestep of 25 gives dt = 1/25 = 0.04.
    EXPECT_FLOAT_EQ(ctx.advection_uniforms.sim.dt, 0.04f);
    // Cooling of 10 becomes a per-second factor of 0.9, raised to the power dt.
    EXPECT_FLOAT_EQ(ctx.advection_uniforms.sim.temperature_cooling, std::pow(0.9f, 0.04f));
    sim->timestep = 0;
    run();
    // A timestep of 0 gives dt 0 and a cooling factor of 1.
    EXPECT_EQ(ctx.advection_uniforms.sim.dt, 0);
    EXPECT_EQ(ctx.advection_uniforms.sim.temperature_cooling, 1);
}

}  // namespace
}  // namespace fumorant2
