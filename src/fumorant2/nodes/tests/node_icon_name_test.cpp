// The icons the graph editor draws in place of a node type's own.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_icon_name.h"
#include "graph/node_midi.h"
#include "node_project.h"

namespace {

TEST(NodeIconName, MidiByControlTypeAndNothingForOtherTypes) {
    test_nodes::Project project;
    auto* midi = project.add<graph::Node_Midi>();
    EXPECT_EQ(nodes::node_icon_name(midi), "midi_keyboard_node");
    midi->control_type = graph::Midi_Control_Type::Control_Change;
    EXPECT_EQ(nodes::node_icon_name(midi), "midi_knob_node");
    midi->control_type = graph::Midi_Control_Type(7);
    EXPECT_EQ(nodes::node_icon_name(midi), "");
    EXPECT_EQ(nodes::node_icon_name(project.add<graph::Node_Color>()), "");
}

}  // namespace
