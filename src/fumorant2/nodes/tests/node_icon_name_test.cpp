// The icons the graph editor draws in place of a node type's own.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_icon_name.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "graph/node_midi.h"
#include "node_project.h"

namespace {

// A MIDI node's icon depends on its control type: the default gives the keyboard icon, and
// Control_Change gives the knob.
TEST(NodeIconName, MidiByControlTypeAndNothingForOtherTypes) {
    test_nodes::Project project;
    auto* midi = project.add<graph::Node_Midi>();
    EXPECT_EQ(nodes::node_icon_name(midi), "midi_keyboard_node");
    midi->control_type = graph::Midi_Control_Type::Control_Change;
    EXPECT_EQ(nodes::node_icon_name(midi), "midi_knob_node");
    // Casting 7 to the enum checks a value outside the named kinds, which must yield an empty
    // name. A type like Node_Color also yields an empty name, meaning no replacement icon.
    midi->control_type = graph::Midi_Control_Type(7);
    EXPECT_EQ(nodes::node_icon_name(midi), "");
    EXPECT_EQ(nodes::node_icon_name(project.add<graph::Node_Color>()), "");
}

TEST(NodeIconName, ShapesByTheirTypeAndNothingOutsideIt) {
    using fumorant_simulator::Blend_Type;
    using fumorant_simulator::Primitive_Emit_Type;
    test_nodes::Project project;
    auto* blend = project.add<nodes::Node_Shape_Blend>();
    // Each blend type maps to one icon name, and the cast value 99 checks that an unnamed value
    // falls back to an empty name.
    const std::pair<Blend_Type, std::string_view> blends[] = {
        {Blend_Type::Smooth_Union, "union_node"},       {Blend_Type::Subtraction, "subtract_node"},
        {Blend_Type::Smooth_Intersection, "intersect_node"}, {Blend_Type::Add, "blend_add_node"},
        {Blend_Type::Morph, "blend_morph_node"},        {Blend_Type(99), ""}};
    for (const auto& [type, icon] : blends) {
        blend->type = type;
        EXPECT_EQ(nodes::node_icon_name(blend), icon) << int(type);
    }
    auto* primitive = project.add<nodes::Node_Shape_Primitive>();
    // Primitives map the same way: a rounded box uses "cube_node", and 99 again gives an empty
    // name.
    const std::pair<Primitive_Emit_Type, std::string_view> primitives[] = {
        {Primitive_Emit_Type::Sphere, "sphere_node"},       {Primitive_Emit_Type::Rounded_Box, "cube_node"},
        {Primitive_Emit_Type::Rounded_Cylinder, "cylinder_node"}, {Primitive_Emit_Type::Rounded_Cone, "cone_node"},
        {Primitive_Emit_Type::Spiral, "spiral_node"},       {Primitive_Emit_Type(99), ""}};
    for (const auto& [type, icon] : primitives) {
        primitive->type = type;
        EXPECT_EQ(nodes::node_icon_name(primitive), icon) << int(type);
    }
    // An emitter is neither a MIDI node nor a shape, so it gets an empty name.
    EXPECT_EQ(nodes::node_icon_name(project.add<nodes::Node_Emitter>()), "");
}

}  // namespace
