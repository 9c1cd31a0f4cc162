/*
 * Connects the graph's MIDI input to PortMidi. portmidi_api adapts the PortMidi calls to
 * graph::Midi_Api, and install_midi_input fills the app's MIDI seam with two lambdas over one
 * file-level input and state. On its first call, the step initialises the device list and adds the
 * port names to the main UI. After that, each call updates midi_state from the requested port.
 */
#include "fumorant2/app/midi_input_seam.h"

#include <portmidi.h>

#include "fumorant2/app/app.h"
#include "graph/midi_input.h"

namespace fumorant2 {

namespace {

// Buffer size, in events, of each opened input stream.
constexpr int32_t STREAM_EVENTS = 32;

const graph::Midi_Api portmidi_api{
    .initialize = [] { return Pm_Initialize() == pmNoError; },
    .count_devices = [] { return int32_t(Pm_CountDevices()); },
    .device_info =
        [](int32_t id, std::string* name, bool* input) {
            const PmDeviceInfo* info = Pm_GetDeviceInfo(id);
            if (info == nullptr) return false;
            *name = info->name != nullptr ? info->name : "";
            *input = info->input != 0;
            return true;
        },
    .open_input =
        [](int32_t id) -> void* {
            PortMidiStream* stream = nullptr;
            // A failed open gives null to the graph's code.
            if (Pm_OpenInput(&stream, id, nullptr, STREAM_EVENTS, nullptr, nullptr) != pmNoError) return nullptr;
            return stream;
        },
    .read =
        [](void* stream, uint32_t* message) {
            PmEvent event{};
            // One event is read per call; any count other than one, including an error, reports no
            // message.
            if (Pm_Read(stream, &event, 1) != 1) return false;
            *message = uint32_t(event.message);
            return true;
        },
    .poll = [](void* stream) { return Pm_Poll(stream) == pmGotData; },
    .close = [](void* stream) { Pm_Close(stream); },
};

// One input for the program run; the stream stays open until the process ends.
graph::Midi_Input midi_input;
graph::Midi_State midi_state;

}  // namespace

void install_midi_input(App& app) {
    // Reinstalling resets the input, so the next step initialises it again and appends the port
    // names again.
    midi_input = {};
    midi_input.api = &portmidi_api;
    app.seams.midi.step = [](App& a, int64_t port) {
        if (!midi_input.initialised) {
            graph::midi_init(&midi_input);
            for (const graph::Midi_Device& device : midi_input.devices) a.main_ui.midi_input_ports.push_back(device.name);
        }
        // The node registry is pointed at the shared state on every step, before it is updated.
        a.node_registry.midi_state = &midi_state;
        graph::midi_update(&midi_input, &midi_state, port);
    };
    app.seams.midi.event_waiting = [](App&) { return graph::midi_event_waiting(midi_input); };
}

}  // namespace fumorant2
