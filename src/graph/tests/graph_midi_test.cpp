// The MIDI modulator against a fake input table.

#include <gtest/gtest.h>

#include "generic_nodes.h"
#include "graph/midi_state.h"

namespace {

using namespace generic;
using graph::Midi_Control_Type;
using graph::Midi_Control_Width;
using graph::Node_Midi;

// Owns a Midi_State and points the registry at it, so Node_Midi updates read this channel table
// and message list.
struct Midi_Graph : Generic_Graph {
    graph::Midi_State state;
    Midi_Graph() { registry.midi_state = &state; }

    // Gives access to the state for one channel and number, where the tests set velocity and
    // controller values.
    graph::Midi_Entry& entry(size_t channel, size_t number) { return state.channels[channel][number]; }
    void message(uint8_t status, uint8_t data1, uint8_t data2) {
        // Appends a message at message_count and moves the count on by one.
        state.messages[size_t(state.message_count++)] = {status, data1, data2};
    }
};

void step(Node_Midi* midi) { midi->vtable->update(midi); }

// A held note sets current_value to 1 on the next update, and the output then reads 0.25.
TEST(Midi, NoteHoldsThenDecays) {
    Midi_Graph g;
    auto* midi = g.add<Node_Midi>();
    EXPECT_EQ(midi->pending_midi_learn_idx, -1);
    g.entry(5, 60).velocity = 100;
    // output reports the state of the last update, so the note held since creation shows only
    // after step.
    EXPECT_EQ(output(midi, 0)[0], 0);
    step(midi);
    EXPECT_EQ(midi->current_value[0], 1);
    EXPECT_DOUBLE_EQ(output(midi, 0)[0], 0.25);

    g.entry(5, 60).velocity = 0;  // a Note Off, or a Note On at velocity 0
    int updates = 0;
    // The loop stops at 200 updates, so a decay that never reaches 0 fails the bounds below
    // instead of hanging.
    while (midi->current_value[0] > 0 && updates < 200) {
        step(midi);
        ++updates;
    }
    EXPECT_GE(updates, 120);
    EXPECT_LE(updates, 121);
}

// Control Change on channel 3, controller 7: 127 reads 1 and 0 reads 0.
TEST(Midi, ControllersAndChannels) {
    Midi_Graph g;
    auto* midi = g.add<Node_Midi>();
    midi->control_type = Midi_Control_Type::Control_Change;
    midi->control_id_solo = 7;
    midi->channel_solo = 3;
    g.entry(3, 7).controller = 127;
    g.entry(9, 7).controller = 64;
    step(midi);
    EXPECT_EQ(midi->current_value[0], 1);
    g.entry(3, 7).controller = 0;
    step(midi);
    EXPECT_EQ(midi->current_value[0], 0);
    // With channel_solo at -1, the 0 on channel 3 no longer decides the value: the 64 on channel 9
    // shows as 64/127.
    midi->channel_solo = -1;
    step(midi);
    EXPECT_DOUBLE_EQ(midi->current_value[0], 64 / 127.0);
    // In the single width all three output components are equal.
    const auto s = output(midi, 0);
    EXPECT_EQ(s[0], s[1]);
    EXPECT_EQ(s[1], s[2]);
}

// Notes 128 and -3, controller ids 1e300 and -1, and channel 99 all read 0 even though every entry
// is held; the in-range third component reads 1.
TEST(Midi, OutOfRangeNumbersReadAsNothing) {
    Midi_Graph g;
    for (auto& channel : g.state.channels)
        for (auto& e : channel) e = {false, 100, 127};
    auto* midi = g.add<Node_Midi>();
    midi->node_width = Midi_Control_Width::Triple_Channel;
    midi->note = {128, -3, 60.4};
    midi->current_value = {};  // creation ran an update in the single form
    step(midi);
    EXPECT_EQ(midi->current_value, (std::array<double, 3>{0, 0, 1}));
    midi->control_type = Midi_Control_Type::Control_Change;
    midi->control_id = {1e300, -1, 127};
    midi->channel = {2, 99, 15};
    step(midi);
    EXPECT_EQ(midi->current_value, (std::array<double, 3>{0, 0, 1}));
}

TEST(Midi, LearningTakesTheLastMessage) {
    Midi_Graph g;
    auto* midi = g.add<Node_Midi>();
    midi->node_width = Midi_Control_Width::Triple_Channel;
    // Index 2 means component 2 is waiting to learn from the next incoming message.
    midi->pending_midi_learn_idx = 2;
    step(midi);
    EXPECT_EQ(midi->pending_midi_learn_idx, 2);  // nothing arrived: still waiting
    // Two messages arrive in one update, and the later one, controller 21, is learned: control
    // type becomes Control_Change and control_id[2] becomes 21.
    g.message(0x92, 40, 100);
    g.message(0xB4, 21, 90);
    step(midi);
    EXPECT_EQ(midi->pending_midi_learn_idx, -1);
    EXPECT_EQ(midi->control_type, Midi_Control_Type::Control_Change);
    EXPECT_EQ(midi->control_id[2], 21);
    EXPECT_EQ(midi->note[2], 64);

    midi->pending_midi_learn_idx = 0;
    // A Program Change ends learning as well, though it carries no note or controller number.
    g.message(0xC0, 5, 0);  // Program Change
    step(midi);
    EXPECT_EQ(midi->pending_midi_learn_idx, -1);
    EXPECT_EQ(midi->control_type, Midi_Control_Type::Control_Change);
    EXPECT_EQ(midi->control_id[0], 60);

    midi->pending_midi_learn_idx = 1;
    g.message(0x90, 200, 1);  // no MIDI note
    // Data byte 200 is outside the note range; learning still ends, and note[1] reads 62.
    step(midi);
    EXPECT_EQ(midi->pending_midi_learn_idx, -1);
    EXPECT_EQ(midi->note[1], 62);
}

}  // namespace
