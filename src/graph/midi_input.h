#pragma once
// MIDI input polling: the input devices found once, the chosen port's stream opened and
// read every frame into the MIDI nodes' table. The seven PortMidi calls it uses come as a
// table, so the application gives the real library and tests a fake device list and
// event stream.
//
//   Midi_Input input;
//   input.api = &portmidi_api;
//   if (!input.initialised) midi_init(&input);
//   midi_update(&input, &state, port);   // every frame while MIDI is on

#include <cstdint>
#include <string>
#include <vector>

#include "graph/midi_state.h"

namespace graph {

struct Midi_Api {
    bool (*initialize)() = nullptr;  // false: the library reported an error
    int32_t (*count_devices)() = nullptr;
    // The device's name (empty when it has none) and whether it is an input; false when
    // the id names no device.
    bool (*device_info)(int32_t id, std::string* name, bool* input) = nullptr;
    void* (*open_input)(int32_t id) = nullptr;  // a stream of 32 events; null when it failed
    // Takes one event's message (status in the low byte, then the two data bytes); false
    // when none waits.
    bool (*read)(void* stream, uint32_t* message) = nullptr;
    bool (*poll)(void* stream) = nullptr;  // an event waits, left in the stream
    void (*close)(void* stream) = nullptr;
};

struct Midi_Device {
    std::string name;
    int32_t device_id = 0;
    float unused = 0;
};

struct Midi_Input {
    const Midi_Api* api = nullptr;
    void* stream = nullptr;
    int64_t current_port = -1;  // index into `devices` of the open stream
    std::vector<Midi_Device> devices;  // the input devices, in the library's order
    bool initialised = false;
};

void midi_init(Midi_Input* input);
// Opens port `port` when it changed, clears the notes released in the previous frame and
// applies every waiting event to the table; the first 16 are kept as the frame's messages.
void midi_update(Midi_Input* input, Midi_State* state, int64_t port);
// An event waits in the open stream; it stays there.
bool midi_event_waiting(const Midi_Input& input);

}  // namespace graph
