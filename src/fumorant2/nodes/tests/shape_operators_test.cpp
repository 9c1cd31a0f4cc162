// Shape: Burst's tab lists, curve and run state; the lists and pins of Shape: Blend,
// Shape: Modifier and Shape: Transform.

#include <gtest/gtest.h>

#include <functional>

#include "binser/names.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "graph/pin.h"
#include "node_project.h"

namespace {

using namespace fumorant_simulator;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// Each row builds a fresh burst node, applies its setup, then compares the entry list of one tab
// with the expected names. A row whose tab is unknown ("Emission") expects an empty list. The
// closing check gives an untouched node's Shapes tab seven entries, the same count as the sphere
// row.
TEST(ShapeBurst, TabLists) {
    struct Row {
        std::string_view what, tab;
        std::function<void(nodes::Node_Shape_Burst*)> setup;
        Entries expected;
    };
    // These six names head the Shapes list for every shape type, so each shape row only spells out
    // the entries its type adds after them.
    const Entries shapes_head = {"trigger_order",          "sphere_initial_radius", "radius_distribution",
                                 "sphere_expansion_range", "#curve_data0",          "burst_shape_type"};
    // For example, shapes({"velocity_injection"}) returns the six head names followed by
    // velocity_injection, seven names in all.
    auto shapes = [&](std::initializer_list<std::string> tail) {
        Entries e = shapes_head;
        e.insert(e.end(), tail);
        return e;
    };
    // Returns a setup callback that only sets burst_shape_type, so rows that differ only in type
    // stay one line each.
    auto type = [](Burst_Shape_Type t) { return [t](nodes::Node_Shape_Burst* b) { b->burst_shape_type = t; }; };
    // The two Main rows differ in one entry each. A single burst lists "trigger" and no interval,
    // while repeated bursts drop "trigger" and add "complete_burst_interval" after the duration.
    const Row rows[] = {
        {"single burst", "Main", [](nodes::Node_Shape_Burst*) {},
         {"shape_active", "element_count", "seed", "burst_emission_type", "trigger", "complete_burst_duration",
          "sphere_expansion_duration"}},
        {"repeated bursts", "Main",
         [](nodes::Node_Shape_Burst* b) { b->burst_emission_type = Burst_Emission_Type::Repeated_Bursts; },
         {"shape_active", "element_count", "seed", "burst_emission_type", "complete_burst_duration",
          "complete_burst_interval", "sphere_expansion_duration"}},
        {"spheres", "Shapes", type(Burst_Shape_Type::Sphere), shapes({"velocity_injection"})},
        {"rings", "Shapes", type(Burst_Shape_Type::Ring),
         shapes({"shape_relative_thickness_on", "shape_relative_thickness", "shape_relative_width_on",
                 "shape_relative_width", "velocity_injection", "shape_rotation", "rotation_randomness"})},
        {"hollow spheres", "Shapes", type(Burst_Shape_Type::Hollow_Sphere),
         shapes({"shape_relative_width_on", "shape_relative_width", "velocity_injection"})},
        {"spikes", "Shapes", type(Burst_Shape_Type::Spike),
         shapes({"shape_relative_thickness_on", "shape_relative_thickness", "velocity_injection", "shape_rotation",
                 "rotation_randomness"})},
        {"cylinders of absolute thickness", "Shapes",
         [](nodes::Node_Shape_Burst* b) {
             // Cylinder alone is not enough here: the row also turns relative thickness off.
             b->burst_shape_type = Burst_Shape_Type::Cylinder;
             // With the switch off, the list keeps shape_relative_thickness_on but shows
             // shape_thickness where shape_relative_thickness would be.
             b->shape_relative_thickness_on = false;
         },
         shapes({"shape_relative_thickness_on", "shape_thickness", "velocity_injection", "shape_rotation",
                 "rotation_randomness"})},
        {"positions", "Positions", [](nodes::Node_Shape_Burst*) {},
         {"distribution_shape", "extend_x_axis", "extend_y_axis", "extend_z_axis"}},
        {"an unknown tab", "Emission", [](nodes::Node_Shape_Burst*) {}, {}},
    };
    // A new Project per row keeps one row's setup from reaching the next row's node.
    for (const Row& r : rows) {
        Project p;
        auto* burst = p.add<nodes::Node_Shape_Burst>();
        r.setup(burst);
        EXPECT_EQ(entries(burst, r.tab), r.expected) << r.what;
    }
    Project p;
    // No setup runs here, yet the count matches the sphere row. Every other shape row lists more
    // than seven.
    EXPECT_EQ(entries(p.add<nodes::Node_Shape_Burst>(), "Shapes").size(), 7u);
}

// Checks that a new burst carries exactly one curve, named sphere_scale. It then checks that the
// run-time fields of the burst and particles records are tagged do_not_serialize.
TEST(ShapeBurst, CurveAndRunStateNeverSaved) {
    Project p;
    auto* burst = p.add<nodes::Node_Shape_Burst>();
    ASSERT_EQ(burst->curve_datas.size(), 1u);
    EXPECT_EQ(burst->curve_datas[0].name, "sphere_scale");
    struct Row {
        const binser::Type_Info& record;
        std::string_view field;
    };
    const Row rows[] = {
        {binser::type_info<nodes::Node_Shape_Burst>(), "previous_trigger"},
        {binser::type_info<nodes::Node_Shape_Burst>(), "previous_time"},
        {binser::type_info<nodes::Node_Shape_Burst>(), "last_trigger_time"},
        {binser::type_info<nodes::Node_Shape_Particles>(), "simulation_particles"},
        {binser::type_info<nodes::Node_Shape_Particles>(), "time_before_next_burst"},
    };
    for (const Row& r : rows) {
        // find_field gives null for a name the record lacks. The ASSERT then ends the test before
        // the null is read.
        const binser::Field_Info* f = binser::find_field(r.record, r.field);
        ASSERT_NE(f, nullptr) << r.field;
        EXPECT_EQ(f->tag, "do_not_serialize") << r.field;
    }
}

// Blend and modifier lists depend only on the node's type field. The tab passed varies ("", "any",
// "Main", "Shapes") and never changes the result.
TEST(ShapeOperators, ListsIgnoreTheTab) {
    using enum Blend_Type;
    struct Blend_Row {
        Blend_Type type;
        Entries expected;
    };
    const Blend_Row blends[] = {
        {Union, {"shape_active", "type"}},
        {Intersection, {"shape_active", "type"}},
        {Smooth_Union, {"shape_active", "type", "smoothness"}},
        {Smooth_Intersection, {"shape_active", "type", "smoothness"}},
        {Subtraction, {"shape_active", "type", "bias"}},
        {Smooth_Subtraction, {"shape_active", "type", "smoothness", "bias"}},
        {Add, {"shape_active", "type", "range", "bias", "amplitude"}},
        {Morph, {"shape_active", "type", "weight"}},
    };
    Project p;
    auto* blend = p.add<nodes::Node_Shape_Blend>();
    // A new blend lists smoothness, the same list as the Smooth_Intersection row.
    EXPECT_EQ(entries(blend, ""), (Entries{"shape_active", "type", "smoothness"}));
    // One node is reused and only its type changes between rows, so each list comes from the type
    // alone.
    for (const Blend_Row& r : blends) {
        blend->type = r.type;
        // The enum is streamed as an int so a failing row can be told apart.
        EXPECT_EQ(entries(blend, "any"), r.expected) << int(r.type);
    }
    struct Modifier_Row {
        Modifier_Type type;
        Entries expected;
    };
    const Modifier_Row modifiers[] = {
        {Modifier_Type::Rounding, {"shape_active", "type", "thickness"}},
        {Modifier_Type::Golf_Ball, {"shape_active", "type", "frequency", "amplitude"}},
        {Modifier_Type::Invert, {"shape_active", "type", "offset"}},
        {Modifier_Type::Shell, {"shape_active", "type", "shell_alignment", "shell_thickness"}},
    };
    auto* modifier = p.add<nodes::Node_Shape_Modifier>();
    // A new modifier's list matches the Rounding row.
    EXPECT_EQ(entries(modifier, "Main"), (Entries{"shape_active", "type", "thickness"}));
    for (const Modifier_Row& r : modifiers) {
        modifier->type = r.type;
        EXPECT_EQ(entries(modifier, "Shapes"), r.expected) << int(r.type);
    }
}

// Shows that Blend's "Shape A" input holds one link while Transform's first input holds several.
// It also checks which shape nodes' first output pin accepts the particles emitter type.
TEST(ShapeOperators, PinsAndLinks) {
    Project p;
    auto* blend = p.add<nodes::Node_Shape_Blend>();
    auto* first = p.add<nodes::Node_Shape_Primitive>();
    auto* second = p.add<nodes::Node_Shape_Primitive>();
    graph::Input_Pin* a = graph::find_input_pin_by_label(blend, "Shape A");
    test_nodes::link(first, 0, a);
    test_nodes::link(second, 0, a);
    // The second link replaced the first rather than adding to it.
    ASSERT_EQ(a->raw_links.size(), 1u);
    EXPECT_EQ(a->raw_links[0], second->outputs[0]);

    auto* transform = p.add<nodes::Node_Shape_Transform>();
    test_nodes::link(first, 0, transform->inputs[0]);
    test_nodes::link(second, 0, transform->inputs[0]);
    // The same two links that collapsed to one on the blend both stay here.
    EXPECT_EQ(transform->inputs[0]->raw_links.size(), 2u);

    const graph::Type_Id particles_emitter = graph::type_id_of<nodes::Node_Particles_Emitter>;
    // Asks whether the first output pin in the node's type info accepts the particles emitter type
    // id.
    auto accepts = [&](graph::Node* n) {
        return graph::pin_accepts_type(&n->info->output_pins[0], particles_emitter);
    };
    // Of the three operators, only the modifier's output is refused.
    EXPECT_FALSE(accepts(p.add<nodes::Node_Shape_Modifier>()));
    EXPECT_TRUE(accepts(blend));
    EXPECT_TRUE(accepts(transform));
}

}  // namespace
