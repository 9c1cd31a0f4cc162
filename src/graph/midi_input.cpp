/*
 * Finds the MIDI input devices once and, every frame, reads the chosen port's events into the
 * shared state table. midi_init must run first; midi_update does nothing while the device list is
 * empty, and it reopens the stream only when the port index changes.
 */
#include "graph/midi_input.h"

namespace graph {

void midi_init(Midi_Input* input) {
    input->initialised = true;
    // With -1, the first update with any valid port opens it; `initialised` is set even when the
    // library fails, so a failed library is not retried.
    input->current_port = -1;
    if (!input->api->initialize()) return;
    const int32_t count = input->api->count_devices();
    for (int32_t id = 0; id < count; ++id) {
        std::string name;
        bool is_input = false;
        if (input->api->device_info(id, &name, &is_input) && is_input) input->devices.push_back({name, id, 0});
    }
}

void midi_update(Midi_Input* input, Midi_State* state, int64_t port) {
    if (input->devices.empty() || port < 0) return;
    const Midi_Api& api = *input->api;
    // A port at or past the device count keeps whatever stream is open.
    if (port < int64_t(input->devices.size()) && port != input->current_port) {
        if (input->stream != nullptr) api.close(input->stream);
        input->stream = api.open_input(input->devices[size_t(port)].device_id);
        // A failed open leaves -1, so the next frame tries again.
        input->current_port = input->stream != nullptr ? port : -1;
    }
    for (auto& channel : state->channels)
        for (Midi_Entry& entry : channel)
            if (entry.note_off) entry.note_off = false, entry.velocity = 0;
    state->message_count = 0;

    uint32_t message = 0;
    while (input->stream != nullptr && api.read(input->stream, &message)) {
        // Message 0x7F3C90 gives status 0x90 (Note On, channel 0), data1 60 and data2 127.
        const auto status = uint8_t(message), data1 = uint8_t(message >> 8), data2 = uint8_t(message >> 16);
        // Events past the sixteenth still reach the table below.
        if (state->message_count < midi_max_messages) state->messages[size_t(state->message_count++)] = {status, data1, data2};
        // A number past the table names no entry: the event is kept as a message only.
        if (data1 >= midi_number_count) continue;
        // `status & 0x0F` is always 0..15, inside the channel table.
        Midi_Entry& entry = state->channels[status & 0x0F][data1];
        switch (status & 0xF0) {
        case 0xB0: entry.controller = data2; break;
        case 0x90: entry.velocity = data2; break;
        case 0x80: entry.note_off = true; break;
        default: break;
        }
    }
}

bool midi_event_waiting(const Midi_Input& input) {
    return !input.devices.empty() && input.stream != nullptr && input.api->poll(input.stream);
}

}  // namespace graph
