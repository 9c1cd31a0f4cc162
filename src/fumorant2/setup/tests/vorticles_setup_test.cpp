/*
 * Checks that setup_vorticles copies a vorticles force node into the simulation context only when
 * that node is linked straight into the Simulation node's Forces pin, and that lengths arrive in
 * voxels. The first test runs every spawn shape through one node at voxel size 0.1, so each length
 * is divided by 0.1. The second shows that an unlinked or null node only clears the active flag,
 * and that a zero voxel size still gives finite positions.
 */
#include "fumorant2/setup/vorticles_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Vorticles_Position_Type;

TEST(VorticlesSetup, SpawnShapeInVoxels) {
    struct Case {
        Vorticles_Position_Type type;
        std::array<float, 4> params;
    };
    // Expected first four shape parameters: box sides 1, 2 and 3 over 0.1 give 10, 20 and 30;
    // sphere radius 4 gives 40; line length 5 gives 50; the spiral's radius 6 and height 7 give 60
    // and 70, its 3 revolutions pass unscaled and pinching 25 becomes 0.25.
    const Case cases[] = {
        {Vorticles_Position_Type::FillVolume, {0, 0, 0, 0}},
        {Vorticles_Position_Type::Box, {10, 20, 30, 0}},
        {Vorticles_Position_Type::Sphere, {40, 0, 0, 0}},
        {Vorticles_Position_Type::Line, {50, 0, 0, 0}},
        {Vorticles_Position_Type::Spiral, {60, 3, 70, 0.25f}},
    };
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    auto* node = project.add<nodes::Node_Force_Vorticles>();
    test_nodes::link(node, 0, graph::find_input_pin_by_label(sim, "Forces"));
    sim->voxel_size = 0.1;
    sim->zero_position_in_units = {1, 0, 0};
    node->vorticles_active = true;
    node->vorticles_count = 1000;
    node->vorticles_damping = 30;
    node->vorticles_box_size = {1, 2, 3};
    node->vorticles_sphere_radius = 4;
    node->vorticles_line_length = 5;
    node->vorticles_spiral_radius = 6;
    node->vorticles_spiral_revolutions = 3;
    node->vorticles_spiral_height = 7;
    node->vorticles_spiral_pinching = 25;
    node->transform.position = {1, 2, 3};
    node->transform.rotation = {0, 0, 90};
    for (const Case& c : cases) {
        fumorant_simulator::Simulation_Context ctx{};
        ctx.vorticles_param0 = ctx.vorticles_param7 = 99;  // cleared whatever the shape
        node->vorticles_spawn_position_type = c.type;
        setup_vorticles(ctx, node, *sim);
        const auto t = int(c.type);
        EXPECT_TRUE(ctx.vorticles_active) << t;
        // The 1000 requested vorticles are clamped to the pool's ceiling of 512, and damping 30 is
        // stored as the fraction 0.3.
        EXPECT_EQ(ctx.vorticles_count, 512) << t;
        EXPECT_FLOAT_EQ(ctx.vorticles_damping, 0.3f) << t;
        EXPECT_EQ(ctx.vorticles_spawn_position_type, t);
        const float got[] = {ctx.vorticles_param0, ctx.vorticles_param1, ctx.vorticles_param2,
                             ctx.vorticles_param3};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.params[i], 1e-3) << t << " param " << i;
        EXPECT_EQ(ctx.vorticles_param7, 0) << t;
        // Position is the node position plus the grid's zero position, in voxels: x is (1 + 1) /
        // 0.1 = 20 and z is (3 + 0) / 0.1 = 30.
        EXPECT_NEAR(ctx.vorticles_position[0], 20, 1e-3);
        EXPECT_NEAR(ctx.vorticles_position[2], 30, 1e-3);
        // A 90-degree turn about z has a half-angle of 45 degrees, so the expected z and w are sin
        // 45 and cos 45, about 0.70711 each.
        EXPECT_NEAR(ctx.vorticles_rotation[2], 0.70711f, 1e-5);
        EXPECT_NEAR(ctx.vorticles_rotation[3], 0.70711f, 1e-5);
    }
}

TEST(VorticlesSetup, OnlyADirectLinkRunsThePool) {
    test_nodes::Project project;
    auto* sim = project.add<nodes::Node_Simulation>();
    auto* node = project.add<nodes::Node_Force_Vorticles>();
    node->vorticles_active = true;
    node->vorticles_count = 7;
    sim->voxel_size = 0;  // no inf or NaN even so
    // Both the node that is not yet linked and a null node must switch the pool off without
    // touching the count set below.
    for (const nodes::Node_Force_Vorticles* candidate : {node, static_cast<nodes::Node_Force_Vorticles*>(nullptr)}) {
        fumorant_simulator::Simulation_Context ctx{};
        ctx.vorticles_active = true;
        ctx.vorticles_count = 3;
        setup_vorticles(ctx, candidate, *sim);
        EXPECT_FALSE(ctx.vorticles_active);
        EXPECT_EQ(ctx.vorticles_count, 3);  // left as it was
    }
    // Only after this link does setup copy the node, which is why the count then becomes the
    // node's 7.
    test_nodes::link(node, 0, graph::find_input_pin_by_label(sim, "Forces"));
    fumorant_simulator::Simulation_Context ctx{};
    node->transform.position = {1, 0, 0};
    setup_vorticles(ctx, node, *sim);
    EXPECT_EQ(ctx.vorticles_count, 7);
    EXPECT_TRUE(std::isfinite(ctx.vorticles_position[0]));
}

}  // namespace
}  // namespace fumorant2
