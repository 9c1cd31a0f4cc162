// Shape: Primitive's lists and its one-step look-ahead of an animated transform, and
// Shape: Noise's one list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/automation.h"
#include "graph/pin.h"
#include "graph/update.h"
#include "node_project.h"

namespace {

using fumorant_simulator::Primitive_Emit_Type;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// A primitive feeding an emitter that feeds a Simulation node stepping `timestep` times a
// second; without a timestep the emitter feeds nothing.
struct Scene {
    // Members initialize in declaration order, so p exists before the two add calls below use it.
    Project p;
    nodes::Node_Shape_Primitive* primitive = p.add<nodes::Node_Shape_Primitive>();
    nodes::Node_Emitter* emitter = p.add<nodes::Node_Emitter>();

    // With a timestep of nullopt the constructor returns before adding a Simulation node, which
    // leaves the emitter's output unlinked.
    explicit Scene(std::optional<double> timestep) {
        test_nodes::link(primitive, 0, emitter->inputs[0]);
        if (!timestep) return;
        auto* sim = p.add<nodes::Node_Simulation>();
        sim->timestep = *timestep;
        test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
    }
    // The position's x keyed from 0 at t = 0 to 1 at t = 1/60.
    void animate_x() {
        // The automation is created first, and lanes[0] of it is then used for x.
        const int64_t id = p.id(primitive, "position");
        ASSERT_TRUE(graph::add_parameter_automation(primitive, id));
        auto& keys = primitive->parameter_automation.at(id).lanes[0].keys;
        // Keys store normalized values, so the plain 0 and 1 are converted before they are added.
        curve::add_key_to_array(keys, 0, graph::normalize_parameter_value(primitive, id, 0), false);
        curve::add_key_to_array(keys, 1.0 / 60, graph::normalize_parameter_value(primitive, id, 1), false);
    }
};

// At t = 0, x is 0 and the next step (t = 1/60 at 60 steps a second) has x = 1. Mirroring that
// step about the current value gives previous_transform x = 0 - (1 - 0) = -1.
TEST(ShapePrimitive, LookAheadMirrorsTheNextStep) {
    Scene s(60);
    s.animate_x();
    graph::update_graph_at_time(s.p.ctx, 0, false);
    EXPECT_NEAR(s.primitive->position[0], 0, 1e-9);
    EXPECT_NEAR(s.primitive->transform.position[0], 0, 1e-9);
    EXPECT_NEAR(s.primitive->previous_transform.position[0], -1, 1e-9);
    // The rotation is not animated: it keeps what the frame loop put there.
    EXPECT_EQ(s.primitive->previous_transform.rotation, (std::array<double, 3>{}));
}

// In each row the look-ahead cannot apply: there is no animation, no Simulation node, or the
// timestep is zero, negative, NaN, infinite or denormal. previous_transform must then keep its
// preset value at all three times.
TEST(ShapePrimitive, LookAheadLeavesThePreviousTransform) {
    const nodes::Node_Transform shifted = {{4, 5, 6}, {7, 8, 9}};
    struct Row {
        std::string_view what;
        std::optional<double> timestep;
        bool animated;
    };
    const Row rows[] = {
        {"no driver", 60, false},
        {"no Simulation node", std::nullopt, true},
        {"timestep 0", 0, true},
        {"negative timestep", -60, true},
        {"timestep NaN", std::numeric_limits<double>::quiet_NaN(), true},
        {"infinite timestep", std::numeric_limits<double>::infinity(), true},
        {"denormal timestep", 1e-320, true},
    };
    for (const Row& r : rows) {
        Scene s(r.timestep);
        if (r.animated) s.animate_x();
        // A preset value that no update would produce, so any overwrite shows.
        s.primitive->previous_transform = shifted;
        for (double t : {0.0, 0.5 / 60, 1.0 / 60}) {
            graph::update_graph_at_time(s.p.ctx, t, false);
            EXPECT_EQ(s.primitive->previous_transform.position, shifted.position) << r.what << " t " << t;
            EXPECT_EQ(s.primitive->previous_transform.rotation, shifted.rotation) << r.what;
        }
        // The parameter stays at its value for t.
        if (r.animated) {
            // The last time evaluated is 1/60, where the second key puts x at 1.
            EXPECT_NEAR(s.primitive->position[0], 1, 1e-9) << r.what;
        }
    }
}

// The General list holds the two common entries plus those of the current type. Sphere adds two,
// Tube adds five and Ellipsoid adds one, while the invalid type 13 adds none. Tab names are
// matched by case, so "general" lists nothing.
TEST(ShapePrimitive, GeneralListsTheEntriesOfTheType) {
    Project p;
    auto* primitive = p.add<nodes::Node_Shape_Primitive>();
    EXPECT_EQ(entries(primitive, "General"), (Entries{"shape_active", "type", "sphere_radius", "sphere_trace"}));
    primitive->type = Primitive_Emit_Type::Tube;
    EXPECT_EQ(entries(primitive, "General").size(), 2u + 5u);
    primitive->type = Primitive_Emit_Type::Ellipsoid;
    EXPECT_EQ(entries(primitive, "General"), (Entries{"shape_active", "type", "ellipsoid_radius"}));
    primitive->type = Primitive_Emit_Type(13);  // no such type: nothing of its own
    EXPECT_EQ(entries(primitive, "General"), (Entries{"shape_active", "type"}));
    EXPECT_EQ(entries(primitive, "Transform"), (Entries{"parent_control", "position", "rotation"}));
    EXPECT_TRUE(entries(primitive, "general").empty());
}

// Checks that the box_size pin is removed once the type leaves Box. The pin goes on the update
// after the type changes, and the stored box_size value stays as it was.
TEST(ShapePrimitive, LeavingBoxDropsTheSizePinAndKeepsTheValue) {
    Project p;
    auto* primitive = p.add<nodes::Node_Shape_Primitive>();
    primitive->type = Primitive_Emit_Type::Box;
    const int64_t id = p.id(primitive, "box_size");
    primitive->box_size = {7, 8, 9};
    ASSERT_NE(graph::add_parameter_pin(primitive, id), nullptr);
    // The pin is only confirmed present after an update, and the same holds for its removal
    // further down.
    graph::update_graph_at_time(p.ctx, 0, false);
    ASSERT_TRUE(primitive->parameter_pins.contains(id));
    primitive->type = Primitive_Emit_Type::Sphere;
    graph::update_graph_at_time(p.ctx, 0, false);
    EXPECT_FALSE(primitive->parameter_pins.contains(id));
    EXPECT_EQ(primitive->box_size, (std::array<double, 3>{7, 8, 9}));
}

// The tab argument, even an empty one, never changes the Noise list.
TEST(ShapeNoise, SameTenEntriesForEveryTab) {
    Project p;
    auto* noise = p.add<nodes::Node_Shape_Noise>();
    const Entries expected = {"shape_active", "scale",     "seed", "octaves",         "lacunarity",
                              "gain",         "amplitude", "bias", "animation_speed", "#noise_preview"};
    for (std::string_view tab : {"", "General", "anything"}) EXPECT_EQ(entries(noise, tab), expected) << tab;
}

}  // namespace
