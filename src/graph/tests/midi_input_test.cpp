// MIDI input polling over a fake device list and event stream: what an update leaves in
// the note table and the frame's messages, and how ports open, stay and reopen.

#include "graph/midi_input.h"

#include <gtest/gtest.h>

#include <deque>

namespace graph {
namespace {

// Static state behind the fake library, reset in SetUp before every test.
struct Fake_Midi {
    static inline bool init_ok = true;
    static inline std::vector<std::pair<std::string, bool>> devices;  // name, is input
    static inline std::deque<uint32_t> events;
    // Device id whose open_input returns null; -1 matches none.
    static inline int32_t failing_device = -1;
    static inline std::vector<int32_t> opened;
    static inline int32_t closed = 0;
    // Its address is the handle each successful open returns.
    static inline int stream_token = 0;

    // Ids index devices directly, so an id is a position in the full list, outputs included:
    // "Pads" is id 2.
    static constexpr Midi_Api api{
        .initialize = [] { return init_ok; },
        .count_devices = [] { return int32_t(devices.size()); },
        .device_info =
            [](int32_t id, std::string* name, bool* input) {
                *name = devices[size_t(id)].first;
                *input = devices[size_t(id)].second;
                return true;
            },
        .open_input =
            [](int32_t id) -> void* {
                opened.push_back(id);
                return id == failing_device ? nullptr : &stream_token;
            },
        .read =
            [](void*, uint32_t* message) {
                // Poll only looks, so a waiting event stays queued until read drains it.
                if (events.empty()) return false;
                *message = events.front();
                events.pop_front();
                return true;
            },
        .poll = [](void*) { return !events.empty(); },
        .close = [](void*) { ++closed; },
    };
};

Midi_Input fake_input() {
    Midi_Input input;
    input.api = &Fake_Midi::api;
    return input;
}

// Packs a message as status in the low byte, then data1, then data2: event(0xB3, 7, 64) is
// 0x4007B3, a control change on channel 3.
uint32_t event(uint8_t status, uint8_t data1, uint8_t data2) { return status | data1 << 8 | data2 << 16; }

struct Midi_Polling : ::testing::Test {
    Midi_Input input = fake_input();
    Midi_State state;

    // Reset before midi_init, so init lists these three devices and nothing from an earlier test
    // carries over.
    void SetUp() override {
        Fake_Midi::init_ok = true;
        Fake_Midi::devices = {{"Out", false}, {"Keys", true}, {"Pads", true}};
        Fake_Midi::events.clear();
        Fake_Midi::failing_device = -1;
        Fake_Midi::opened.clear();
        Fake_Midi::closed = 0;
        midi_init(&input);
    }
};

TEST_F(Midi_Polling, InputsAreListedInOrderAndNothingWithoutTheLibrary) {
    ASSERT_EQ(input.devices.size(), 2u);
    EXPECT_EQ(input.devices[0].name, "Keys");
    EXPECT_EQ(input.devices[1].device_id, 2);
    // A failed initialize leaves no devices, and an update then reads nothing: the queued control
    // change never reaches the table.
    Fake_Midi::init_ok = false;
    Midi_Input without = fake_input();
    midi_init(&without);
    EXPECT_TRUE(without.devices.empty());
    Fake_Midi::events = {event(0xB3, 7, 64)};
    midi_update(&without, &state, 0);
    EXPECT_EQ(state.channels[3][7].controller, 0);
}

TEST_F(Midi_Polling, EventsFillTheTableAndNotesReleaseAFrameLater) {
    // Note-on then note-off for note 60 in one frame: velocity survives with note_off set, and the
    // next update clears both and the messages.
    Fake_Midi::events = {event(0xB3, 7, 64), event(0x90, 60, 100), event(0x80, 60, 0), event(0x91, 200, 5)};
    midi_update(&input, &state, 0);
    EXPECT_EQ(state.channels[3][7].controller, 64);
    EXPECT_EQ(state.channels[0][60].velocity, 100);
    EXPECT_TRUE(state.channels[0][60].note_off);
    EXPECT_EQ(state.message_count, 4);  // the one past the table is kept as a message only
    midi_update(&input, &state, 0);
    EXPECT_EQ(state.channels[0][60].velocity, 0);
    EXPECT_FALSE(state.channels[0][60].note_off);
    EXPECT_EQ(state.message_count, 0);
}

TEST_F(Midi_Polling, TheFrameKeepsSixteenMessagesButAppliesAll) {
    // Controllers 0 to 19 on channel 0: messages stop at midi_max_messages, yet the last still
    // reaches the table.
    for (uint8_t i = 0; i < 20; ++i) Fake_Midi::events.push_back(event(0xB0, i, 1));
    midi_update(&input, &state, 0);
    EXPECT_EQ(state.message_count, midi_max_messages);
    EXPECT_EQ(state.channels[0][19].controller, 1);
}

TEST_F(Midi_Polling, PortsOpenOnChangeStayPastTheListAndRetryAfterAFailure) {
    // Index 1 opens Pads (id 2); an index past the list and a repeat of 1 leave it open without
    // another open call.
    midi_update(&input, &state, 1);
    midi_update(&input, &state, 2);  // as many as there are devices: the open one stays
    midi_update(&input, &state, 1);
    EXPECT_EQ(Fake_Midi::opened, (std::vector<int32_t>{2}));
    midi_update(&input, &state, 0);
    EXPECT_EQ(Fake_Midi::closed, 1);
    Fake_Midi::failing_device = 1;
    Midi_Input failing = fake_input();
    midi_init(&failing);
    Fake_Midi::opened.clear();
    // A failed open keeps nothing, so each update tries id 1 again and no event can be waiting.
    midi_update(&failing, &state, 0);
    midi_update(&failing, &state, 0);
    EXPECT_EQ(Fake_Midi::opened, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(midi_event_waiting(failing));
}

TEST_F(Midi_Polling, AWaitingEventStaysInTheStream) {
    // Opens Keys while the queue is empty.
    midi_update(&input, &state, 0);
    Fake_Midi::events = {event(0x90, 1, 2)};
    EXPECT_TRUE(midi_event_waiting(input));
    midi_update(&input, &state, 0);
    EXPECT_EQ(state.channels[0][1].velocity, 2);
}

}  // namespace
}  // namespace graph
