/*
 * Answers the MIDI nodes' queries against the shared table; a channel outside 0..15 stands for
 * every channel.
 */
#include "graph/midi_state.h"

#include <algorithm>

namespace graph {

static bool is_channel(int64_t channel) { return channel >= 0 && channel < midi_channel_count; }

bool midi_note_held(const Midi_State* state, int64_t channel, int64_t note) {
    if (state == nullptr || note < 0 || note >= midi_number_count) return false;
    if (is_channel(channel)) return state->channels[size_t(channel)][size_t(note)].velocity != 0;
    // True when any channel holds the note.
    return std::any_of(state->channels.begin(), state->channels.end(),
                       [note](const auto& entries) { return entries[size_t(note)].velocity != 0; });
}

double midi_controller_value(const Midi_State* state, int64_t channel, int64_t controller) {
    if (state == nullptr || controller < 0 || controller >= midi_number_count) return 0;
    // 127 gives 1.0 and 64 gives about 0.504.
    if (is_channel(channel)) return state->channels[size_t(channel)][size_t(controller)].controller / 127.0;
    uint8_t highest = 0;
    // Channel 2 at 30 and channel 9 at 100 give 100 / 127.
    for (const auto& entries : state->channels) highest = std::max(highest, entries[size_t(controller)].controller);
    return highest / 127.0;
}

}  // namespace graph
