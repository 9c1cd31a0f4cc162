/*
 * Tests setup_particle_emitters, which rebuilds the context's per-emitter records from the
 * particle emitters linked into the simulation node. Emitters_Graph builds a project with one
 * simulation node and links emitters at rate 300 into its "Emitters" pin. It links sphere shapes
 * into an emitter's shape pin or mask pin, then runs setup with a fixed timestep and voxel size.
 * The cases check how the rate is shared among shapes, which records are drawn and which are
 * injected, the mask distance ops, and that only five emitters carry gradients.
 */
#include "fumorant2/setup/particle_emitters_setup.h"

#include <cmath>

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

struct Emitters_Graph {
    test_nodes::Project project;
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    fs::Simulation_Context ctx{};

    nodes::Node_Particles_Emitter* add_emitter() {
        auto* emitter = project.add<nodes::Node_Particles_Emitter>();
        emitter->on = true;
        emitter->part_emission_rate = 300;
        test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
        return emitter;
    }
    void add_sphere(nodes::Node_Particles_Emitter* emitter, bool enabled, std::string_view input) {
        auto* sphere = project.add<nodes::Node_Shape_Primitive>();
        sphere->on = enabled;
        sphere->shape_active = true;
        sphere->type = fs::Primitive_Emit_Type::Sphere;
        test_nodes::link(sphere, 0, graph::find_input_pin_by_label(emitter, input));
    }
    // Adds an input pin for the named parameter, so a gradient node can be linked to drive it.
    graph::Input_Pin* pin(graph::Node* node, std::string_view parameter) {
        return graph::add_parameter_pin(node, project.id(node, parameter));
    }
    void run() { setup_particle_emitters(ctx, *sim, Shape_Clock{.timestep = 30, .voxel_size = 0.1f}); }
};

TEST(ParticleEmitters, EachEnabledShapeTakesAShareOfTheRate) {
    struct Case {
        int enabled_shapes, disabled_shapes;
        bool masked;
        size_t drawn, injected;
        float rate;
        fs::Particle_Emission_Type type;
    };
    // No shapes gives one drawn point record and none injected. One shape plus a mask gives a
    // sphere record in both lists. Two enabled shapes and one disabled give two records, each at
    // 300 / 3 = 100, so the disabled shape still takes its share of the rate.
    const Case cases[] = {
        {0, 0, false, 1, 0, 300, fs::Particle_Emission_Type::Point},
        {1, 0, true, 1, 1, 300, fs::Particle_Emission_Type::Sphere},
        {2, 1, false, 2, 2, 100, fs::Particle_Emission_Type::Sphere},
    };
    for (const Case& c : cases) {
        Emitters_Graph g;
        auto* emitter = g.add_emitter();
        // The emitter is marked active here, in addition to the on flag that add_emitter sets.
        emitter->part_emitter_active = true;
        for (int i = 0; i < c.enabled_shapes + c.disabled_shapes; ++i)
            g.add_sphere(emitter, i < c.enabled_shapes, "Shape");
        if (c.masked) g.add_sphere(emitter, true, "Mask Shapes");
        g.run();
        const int shapes = c.enabled_shapes + c.disabled_shapes;
        ASSERT_EQ(g.ctx.particles_emitters_data.size(), c.drawn) << shapes;
        EXPECT_EQ(g.ctx.particles_emitters_sim_data.size(), c.injected) << shapes;
        for (const auto& record : g.ctx.particles_emitters_data) {
            EXPECT_FLOAT_EQ(record.part_emission_rate, c.rate) << shapes;
            EXPECT_EQ(record.part_emission_type, c.type) << shapes;
        }
        // Mask ops, and a mask depth of 1, appear only when a mask shape is linked.
        EXPECT_EQ(g.ctx.uniforms_distance_ops_particles.empty(), !c.masked) << shapes;
        EXPECT_EQ(g.ctx.uniforms_distance_ops_particles_max_depth, c.masked ? 1 : 0) << shapes;
    }
}

TEST(ParticleEmitters, OnlyTheFirstFiveCarryTheirGradients) {
    Emitters_Graph g;
    // Seven emitters, each with a one-key gradient at 0.5 linked to its initial color.
    for (int i = 0; i < 7; ++i) {
        auto* emitter = g.add_emitter();
        auto* gradient = g.project.add<graph::Node_Color_Gradient>();
        gradient->color_gradient.keys = {{{0.5, 0.5, 0.5, 0.5}, 0}};
        test_nodes::link(gradient, 0, g.pin(emitter, "particles_initial_color"));
    }
    g.run();
    ASSERT_EQ(g.ctx.particles_emitters_data.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const auto& record = g.ctx.particles_emitters_data[i];
        // Only the first five records carry the gradient; records 5 and 6 have the flag cleared.
        EXPECT_EQ(record.has_initial_color_gradient, i < 5) << i;
        EXPECT_FALSE(record.has_color_over_life_gradient) << i;
    }
    const auto& colors = g.ctx.particles_emitters_data[0].initial_color_gradient_data.colors;
    // The key's 0.5 colour channels are expected in linear form as 0.5 to the power 2.2, about
    // 0.218, while alpha stays 0.5.
    const float linear = float(std::pow(0.5, 2.2));
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(colors[128][c], linear, 1e-5) << c;
    EXPECT_EQ(colors[128][3], 0.5f);
    // A second run must replace the records rather than append to them, so the count stays at 7.
    g.run();  // rebuilt, not appended
    EXPECT_EQ(g.ctx.particles_emitters_data.size(), 7u);
}

}  // namespace
}  // namespace fumorant2
