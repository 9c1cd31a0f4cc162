/*
 * Tests the node-transform helpers: which gizmos each node type offers, the Euler-to-quaternion
 * conversion and its rotation order, and how collect_instances turns a node's downstream consumers
 * into parallel lists of positions and rotations. They also cover the gizmo size that
 * get_manip_size reads from each type's size parameters, and how set_node_position writes a
 * dragged position. Each test builds its nodes in a test_nodes::Project and links pins found by
 * label with test_nodes::link.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

using test_nodes::link;

// Compares the three components within 1e-9 and tags each failure with the label and the component
// index, so a failing axis can be told apart.
void expect_near3(const Vec3d& a, const Vec3d& b, const char* what) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " [" << i << "]";
}

TEST(Node_Has_Manip, EachTypeOffersItsGizmos) {
    // No project is made in this test, so only the descriptions are built before node_has_manip is
    // asked by type id alone.
    test_nodes::build_descriptions_once();
    using namespace nodes;
    // Each row gives the expected move, rotate and scale answers. For example, a camera moves and
    // rotates but does not scale, a point light and a simulation only move, and a render node
    // offers no gizmo.
    const struct {
        const char* what;
        graph::Type_Id type;
        bool move, rotate, scale;
    } cases[] = {
        {"primitive", graph::type_id_of<Node_Shape_Primitive>, true, true, true},
        {"camera", graph::type_id_of<Node_Camera>, true, true, false},
        {"point light", graph::type_id_of<Node_Light_Point>, true, false, false},
        {"simulation", graph::type_id_of<Node_Simulation>, true, false, false},
        {"render", graph::type_id_of<Node_Render>, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node_has_manip(c.type, MANIP_MOVE), c.move) << c.what;
        EXPECT_EQ(node_has_manip(c.type, MANIP_ROTATE), c.rotate) << c.what;
        EXPECT_EQ(node_has_manip(c.type, MANIP_SCALE), c.scale) << c.what;
        // MANIP_HIDDEN is expected to be false for every listed type.
        EXPECT_FALSE(node_has_manip(c.type, MANIP_HIDDEN)) << c.what;
    }
}

TEST(Euler_Quaternion, RoundTripsInsideTheGimbalRange) {
    // The cases are written in degrees and scaled by d to radians for the conversion, then divided
    // by d again for the comparison.
    const double d = std::numbers::pi / 180;
    // Each case keeps the middle angle within ±89 degrees, the range the test name refers to.
    for (const Vec3d& e : {Vec3d{10, 20, 30}, Vec3d{-170, 89, 179}, Vec3d{0, -89, 0}, Vec3d{90, 0, -90}}) {
        const Vec3d back = quaternion_to_euler(euler_to_quaternion(e[0] * d, e[1] * d, e[2] * d));
        expect_near3({back[0] / d, back[1] / d, back[2] / d}, e, "round trip");
    }
    // x first, then z: +Y about x by 90 degrees is +Z, which z leaves alone.
    expect_near3(quaternion_rotate(euler_degrees_to_quaternion({90, 0, 90}), {0, 1, 0}), {0, 0, 1}, "order");
}

// Gives each test its own project. collect wraps collect_instances and checks that positions and
// rotations come back the same length, since the tests index both lists together.
struct Instances : ::testing::Test {
    test_nodes::Project p;

    // A non-null filter keeps only the instance that comes through that consumer, as the filtered
    // case below shows.
    Node_Instances collect(graph::Node* node, const graph::Node* filter = nullptr, bool emitters_only = false) {
        Node_Instances out;
        collect_instances(node, &out, filter, emitters_only);
        EXPECT_EQ(out.positions.size(), out.rotations.size());
        return out;
    }
};

// The force sits at (1, 2, 3), yet its one instance is the origin with no rotation. It has that
// instance only while it is linked to the Forces pin of a simulation that is on.
TEST_F(Instances, AForceWiredToTheSimulationHasTheIdentityInstance) {
    auto* force = p.add<nodes::Node_Force_Line>();
    auto* simulation = p.add<nodes::Node_Simulation>();
    force->transform.position = {1, 2, 3};
    EXPECT_TRUE(collect(force).positions.empty()) << "unlinked";
    link(force, 0, graph::find_input_pin_by_label(simulation, "Forces"));
    const Node_Instances one = collect(force);
    ASSERT_EQ(one.positions.size(), 1u);
    expect_near3(one.positions[0], {0, 0, 0}, "position");
    expect_near3(one.rotations[0], {0, 0, 0}, "rotation");
    // Switching the simulation off removes the instance even though the link stays.
    simulation->on = false;
    EXPECT_TRUE(collect(force).positions.empty()) << "switched off";
}

// The shape's own (1, 0, 0) never shows up. Each emitter fed by the shape adds one instance at the
// emitter's position and rotation, in link order: (0, 0, 5) turned (0, 0, 90) first, then (0, 7,
// 0).
TEST_F(Instances, EveryConsumerIsOneInstanceInItsOwnFrame) {
    auto* shape = p.add<nodes::Node_Shape_Primitive>();
    auto* first = p.add<nodes::Node_Particles_Emitter>();
    auto* second = p.add<nodes::Node_Particles_Emitter>();
    shape->transform.position = {1, 0, 0};
    first->transform.position = {0, 0, 5};
    first->transform.rotation = {0, 0, 90};
    second->transform.position = {0, 7, 0};
    link(shape, 0, graph::find_input_pin_by_label(first, "Shape"));
    link(shape, 0, graph::find_input_pin_by_label(second, "Shape"));
    const Node_Instances both = collect(shape);
    ASSERT_EQ(both.positions.size(), 2u);
    expect_near3(both.positions[0], {0, 0, 5}, "first");
    expect_near3(both.rotations[0], {0, 0, 90}, "first's turn");
    expect_near3(both.positions[1], {0, 7, 0}, "second");
    // Filtering by the second emitter leaves only its instance, (0, 7, 0).
    const Node_Instances filtered = collect(shape, second);
    ASSERT_EQ(filtered.positions.size(), 1u);
    expect_near3(filtered.positions[0], {0, 7, 0}, "filtered");
}

TEST_F(Instances, ALinkedLoopEndsTheWalk) {
    auto* a = p.add<nodes::Node_Shape_Transform>();
    auto* b = p.add<nodes::Node_Shape_Transform>();
    auto* emitter = p.add<nodes::Node_Emitter>();
    // Linked without the graph's checks, as a damaged file could hold them.
    link(a, 0, graph::find_input_pin_by_label(b, "Shapes"));
    link(b, 0, graph::find_input_pin_by_label(a, "Shapes"));
    link(b, 0, graph::find_input_pin_by_label(emitter, "Shapes"));
    // From a, the path a to b to the emitter gives the one instance. The link from b back to a
    // must not be followed forever or counted twice.
    EXPECT_EQ(collect(a).positions.size(), 1u);
    EXPECT_EQ(collect(b).positions.size(), 1u);
}

// Box uses box_size as is, a sphere uses its radius on all three axes, and a cylinder uses its
// radius on x and y and its height on z. A capsule gets (1, 1, 1) although every field is set, an
// import gets its uniform curr_xform.scale, and an emitter with no size parameter gets (1, 1, 1).
TEST(Manip_Size, FollowsTheSizeParameterOfTheType) {
    test_nodes::Project p;
    using T = fumorant_simulator::Primitive_Emit_Type;
    auto* shape = p.add<nodes::Node_Shape_Primitive>();
    shape->box_size = {1, 2, 3};
    shape->sphere_radius = 4;
    shape->cylinder_radius = 5;
    shape->cylinder_height = 6;
    const struct {
        T type;
        Vec3d size;
    } cases[] = {{T::Box, {1, 2, 3}}, {T::Sphere, {4, 4, 4}}, {T::Cylinder, {5, 5, 6}}, {T::Capsule, {1, 1, 1}}};
    for (const auto& c : cases) {
        shape->type = c.type;
        expect_near3(get_manip_size(shape), c.size, "primitive");
    }
    auto* import = p.add<nodes::Node_Import>();
    import->curr_xform.scale = 150;
    expect_near3(get_manip_size(import), {150, 150, 150}, "import");
    expect_near3(get_manip_size(p.add<nodes::Node_Emitter>()), {1, 1, 1}, "a type without a size");
}

TEST(Set_Node_Position, WritesTheOffsetUnderAnImportControlAndNothingWhenItCannotBeUndone) {
    const struct {
        const char* what;
        bool controlled;
        double import_scale;
        Vec3d position, offset;
    } cases[] = {
        {"plain", false, 100, {11, 20, 30}, {0, 0, 0}},
        {"under the control", true, 200, {1, 2, 3}, {0.5, 0, 0}},
        {"a singular control", true, 0, {1, 2, 3}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh project, so no import stays linked from an earlier case.
        test_nodes::Project p;
        auto* line = p.add<nodes::Node_Force_Line>();
        line->position = {1, 2, 3};
        line->position_offset = {};
        // Every component inherits from the control, so the import's whole transform applies.
        line->position_inherit = line->rotation_inherit = line->scale_inherit = {true, true, true};
        if (c.controlled) {
            line->parent_control = true;
            // The type's update runs after parent_control is set and before control_pin is used
            // for the link below.
            line->info->vtable.update(line);
            auto* import = p.add<nodes::Node_Import>();
            import->curr_xform = {.position = {10, 20, 30}, .rotation = {0, 0, 0}, .scale = c.import_scale};
            link(import, 0, line->control_pin);
        }
        // Plain case: the position becomes (11, 20, 30) and the offset stays zero. Controlled
        // case: the position stays and the expected offset 0.5 equals (11 − 10) / 2, the target's
        // x distance from the import at (10, 20, 30) at scale 200. At scale 0 nothing is written.
        set_node_position(line, {11, 20, 30}, 0);
        expect_near3(line->position, c.position, c.what);
        expect_near3(line->position_offset, c.offset, c.what);
    }
    test_nodes::Project p;
    auto* light = p.add<nodes::Node_Light_Spot>();
    light->light_position = {1, 1, 1};
    // A NaN component leaves the light's position untouched.
    set_node_position(light, {std::nan(""), 0, 0}, 0);
    expect_near3(light->light_position, {1, 1, 1}, "not finite");
    // Index 1 moves the spot light's target and leaves the source, which index 0 would move.
    set_node_position(light, {4, 5, 6}, 1);
    expect_near3(light->light_target_position, {4, 5, 6}, "the target");
    expect_near3(light->light_position, {1, 1, 1}, "the source stays");
}

}  // namespace
}  // namespace fumorant2
