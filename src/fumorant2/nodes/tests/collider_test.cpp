// Collider: its tabs and its one-step look-back of an animated transform.

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "graph/automation.h"
#include "graph/pin.h"
#include "graph/update.h"
#include "node_project.h"

namespace {

using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// A collider feeding a Simulation node stepping `timestep` times a second.
struct Scene {
    // Members are built in declaration order, so p must come before the two nodes it creates.
    Project p;
    nodes::Node_Collider* collider = p.add<nodes::Node_Collider>();
    nodes::Node_Simulation* sim = p.add<nodes::Node_Simulation>();

    explicit Scene(double timestep, bool linked = true) {
        sim->timestep = timestep;
        // Collider output 0 is linked to the Simulation's "Colliders" input, which is what lets
        // the look-back run.
        if (linked) test_nodes::link(collider, 0, graph::find_input_pin_by_label(sim, "Colliders"));
    }
    // Parameter `key`, component `axis`, keyed linearly from `from` at t = 0 to `to` at t = 1.
    void animate(std::string_view key, size_t axis, double from, double to) {
        const int64_t id = p.id(collider, key);
        // An ASSERT inside a void helper returns only from animate; the test keeps running.
        ASSERT_TRUE(graph::add_parameter_automation(collider, id));
        auto& keys = collider->parameter_automation.at(id).lanes[axis].keys;
        for (auto [at, value] : {std::pair{0.0, from}, std::pair{1.0, to}}) {
            // Keys store normalized values, so each value is converted first.
            const double normalized = graph::normalize_parameter_value(collider, id, value);
            curve::Key* key = curve::add_key_to_array(keys, at, normalized, false);
            // Both tangents are linear, so the value moves in a straight line between the two
            // keys.
            key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
        }
    }
};

TEST(Collider, LookBackMirrorsTheNextStep) {
    Scene s(60);
    // x goes from 0 to 6 over one second; at t = 0.5 it is 3, and one 1/60 s step at 6 per second
    // back from there is 2.9.
    s.animate("position", 0, 0, 6);
    s.collider->previous_transform = {{7, 8, 9}, {1, 2, 3}};
    graph::update_graph_at_time(s.p.ctx, 0.5, false);
    EXPECT_NEAR(s.collider->previous_transform.position[0], 2.9, 1e-9);
    // y was 8 before the update and becomes 0, so the look-back replaces all three position
    // components, while the unanimated rotation stays as it was.
    EXPECT_NEAR(s.collider->previous_transform.position[1], 0, 1e-9);
    EXPECT_NEAR(s.collider->transform.position[0], 3, 1e-9);
    EXPECT_NEAR(s.collider->position[0], 3, 1e-9);
    EXPECT_EQ(s.collider->previous_transform.rotation, (std::array<double, 3>{1, 2, 3}));
}

TEST(Collider, RotationAloneIsUnwrapped) {
    Scene s(60);
    // 720° a second: the step back from 0° lands at -12°, not at a wrapped 348°.
    s.animate("rotation", 1, -360, 360);
    s.collider->previous_transform = {{7, 8, 9}, {1, 2, 3}};
    graph::update_graph_at_time(s.p.ctx, 0.5, false);
    // The position is not animated here, so its look-back keeps the old 7, 8, 9.
    EXPECT_EQ(s.collider->previous_transform.position, (std::array<double, 3>{7, 8, 9}));
    EXPECT_NEAR(s.collider->previous_transform.rotation[1], -12, 1e-6);
    EXPECT_NEAR(s.collider->transform.rotation[1], 0, 1e-9);
}

TEST(Collider, PinDrivenPositionCountsAsAnimated) {
    Scene s(60);
    // A parameter pin on position counts as animation even though nothing is linked to it.
    ASSERT_NE(graph::add_parameter_pin(s.collider, s.p.id(s.collider, "position")), nullptr);
    s.collider->previous_transform = {{7, 8, 9}, {1, 2, 3}};
    s.collider->position = {1, 2, 3};
    graph::update_graph_at_time(s.p.ctx, 0, false);
    // An unlinked pin holds the value still: the look-back equals the present.
    EXPECT_EQ(s.collider->previous_transform.position, s.collider->transform.position);
    EXPECT_EQ(s.collider->previous_transform.rotation, (std::array<double, 3>{1, 2, 3}));
}

TEST(Collider, LookBackLeavesThePreviousTransform) {
    struct Row {
        std::string_view what;
        double timestep;
        bool linked;
        bool sim_enabled;
    };
    // Each row blocks the look-back: no link to a Simulation, a disabled Simulation, or a timestep
    // that is zero, negative or not finite.
    const Row rows[] = {
        {"output unlinked", 60, false, true},
        {"Simulation disabled", 60, true, false},
        {"timestep 0", 0, true, true},
        {"negative timestep", -60, true, true},
        {"timestep NaN", std::numeric_limits<double>::quiet_NaN(), true, true},
        {"infinite timestep", std::numeric_limits<double>::infinity(), true, true},
    };
    const nodes::Node_Transform shifted = {{4, 5, 6}, {7, 8, 9}};
    for (const Row& r : rows) {
        Scene s(r.timestep, r.linked);
        s.sim->disabled = !r.sim_enabled;
        s.animate("position", 0, 0, 6);
        s.collider->previous_transform = shifted;
        graph::update_graph_at_time(s.p.ctx, 0.5, false);
        EXPECT_EQ(s.collider->previous_transform.position, shifted.position) << r.what;
        EXPECT_EQ(s.collider->previous_transform.rotation, shifted.rotation) << r.what;
        // The present position still follows the animation to 3 at t = 0.5.
        EXPECT_NEAR(s.collider->position[0], 3, 1e-9) << r.what;
    }
}

TEST(Collider, Tabs) {
    Project p;
    auto* collider = p.add<nodes::Node_Collider>();
    EXPECT_EQ(entries(collider, "General"), (Entries{"collider_active", "ignore_collisions", "mode"}));
    EXPECT_EQ(entries(collider, "Physics"), (Entries{"velocity_transfer"}));
    EXPECT_EQ(entries(collider, "Transform"), (Entries{"parent_control", "position", "rotation"}));
    // While the collider is shown, shadow_caster is left out of the Visuals tab; once it is
    // hidden, shadow_caster is listed.
    collider->show_collider = true;
    EXPECT_EQ(entries(collider, "Visuals"), (Entries{"show_collider", "collider_albedo", "collider_emit_light",
                                                     "collider_emissive", "collider_emissive_intensity"}));
    collider->show_collider = false;
    EXPECT_EQ(entries(collider, "Visuals"),
              (Entries{"show_collider", "shadow_caster", "collider_albedo", "collider_emit_light", "collider_emissive",
                       "collider_emissive_intensity"}));
    // Tab names are matched case-sensitively, so a lowercase "visuals" lists nothing.
    EXPECT_TRUE(entries(collider, "visuals").empty());
}

}  // namespace
