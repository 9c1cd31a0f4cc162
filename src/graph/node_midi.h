#pragma once
// "Mod: MIDI": a signal from MIDI notes or controllers, in one or three components.

#include <array>
#include <cstdint>

#include "graph/node.h"

namespace graph {

struct Node_Midi : Node {
    Midi_Control_Width node_width = Midi_Control_Width::Single_Channel;
    Midi_Control_Type control_type = Midi_Control_Type::Note_Trigger;
    double attenuation = 0;  // percent
    std::array<double, 3> base{};
    std::array<double, 3> amount{};
    std::array<double, 3> decay_rate{};  // units per second after a note ends
    std::array<Integer, 3> note{};
    std::array<Integer, 3> control_id{};
    std::array<Integer, 3> channel{};  // 0..15, -1 for any
    std::array<double, 3> base_solo_copy{};
    double base_solo = 0;
    double amount_solo = 0;
    double decay_rate_solo = 0;
    Integer note_solo = 0;
    Integer control_id_solo = 0;
    Integer channel_solo = 0;
    std::array<double, 3> current_value{};  // level of each component, 0..1
    int64_t pending_midi_learn_idx = 0;     // component waiting for MIDI learn; -1 for none
};
FUMO_DERIVED_RECORD_FIELDS(Node_Midi, node_width, control_type, attenuation, base, amount, decay_rate, note, control_id,
                           channel, base_solo_copy, base_solo, amount_solo, decay_rate_solo, note_solo,
                           control_id_solo, channel_solo, current_value, pending_midi_learn_idx)

Node_Info node_midi_info();

}  // namespace graph
