#pragma once
// What the application's MIDI input gives the MIDI nodes each frame: per channel and note
// or controller number, the note's velocity and the controller's last value, and the
// frame's messages in arrival order. The application fills one table and points the
// registry's `midi_state` at it.

#include <array>
#include <cstdint>

namespace graph {

inline constexpr int64_t midi_channel_count = 16;
inline constexpr int64_t midi_number_count = 128;  // notes and controllers
inline constexpr int64_t midi_max_messages = 16;

struct Midi_Entry {
    bool note_off = false;   // a Note Off arrived; the velocity is cleared at the next frame
    uint8_t velocity = 0;    // 0: the note is not held
    uint8_t controller = 0;  // 0..127
};

using Midi_Message = std::array<uint8_t, 3>;  // status, first data byte, second data byte

struct Midi_State {
    std::array<std::array<Midi_Entry, midi_number_count>, midi_channel_count> channels{};
    std::array<Midi_Message, midi_max_messages> messages{};
    int64_t message_count = 0;  // of the latest read
};

// A channel outside 0..15 means any channel. A note or controller outside 0..127 (the
// node's bounds are soft) reads as not held or 0, as does a nil state.
bool midi_note_held(const Midi_State* state, int64_t channel, int64_t note);
// The controller's value / 127; for any channel, the largest over the 16.
double midi_controller_value(const Midi_State* state, int64_t channel, int64_t controller);

}  // namespace graph
