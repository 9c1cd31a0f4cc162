/*
 * Drives the "Mod: MIDI" modulator from the MIDI state that the registry holds. Each update first
 * completes any pending MIDI learn and then sets current_value for each component. In
 * Control_Change mode that value is the controller value; otherwise it is 1 while a note is held
 * and decays toward 0 after the note ends. midi_output turns these levels into the signal through
 * base, amount and attenuation, all given in percent. Single_Channel width reads the *_solo fields
 * and gives all three components the same value, while Triple_Channel reads one array element per
 * component.
 */
#include "graph/node_midi.h"

#include <algorithm>
#include <cmath>

#include "graph/modulator_node.h"
#include "graph/registry.h"

namespace graph {

// A whole-number parameter as a table index, halves away from zero; -1 for a number the
// table has no entry for, which the lookups read as "any" channel and as no note or
// controller.
static int64_t midi_number(Integer value) {
    // For example 59.5 becomes 60 and -0.5 becomes -1. A NaN, a negative number or a rounded value
    // at or past midi_number_count fails the range test and gives -1.
    const double rounded = std::round(value);
    if (!(rounded >= 0 && rounded < double(midi_number_count))) return -1;
    return int64_t(rounded);
}

static void midi_init(Node* node) {
    node->info->registry->node_default_vtable.init(node);
    // Learning starts as -1, meaning no component is waiting; the field's default of 0 would mean
    // component 0 is waiting.
    node_as<Node_Midi>(node)->pending_midi_learn_idx = -1;
}

// The last message of the frame sets the note or controller of the waiting component; any
// message ends the learning. A data byte above 127 is no MIDI number and changes nothing.
static void midi_learn(Node_Midi* self, const Midi_State* state) {
    if (self->pending_midi_learn_idx < 0 || state == nullptr || state->message_count <= 0) return;
    // The count is capped at midi_max_messages, so the last index read stays inside messages.
    const int64_t count = std::min(state->message_count, midi_max_messages);
    const Midi_Message& message = state->messages[size_t(count - 1)];
    // Any waiting index above 2 is treated as component 2.
    const size_t index = size_t(std::min<int64_t>(self->pending_midi_learn_idx, 2));
    const bool triple = self->node_width == Midi_Control_Width::Triple_Channel;
    // The wait is cleared before the message is checked, so an unusable message still ends
    // learning.
    self->pending_midi_learn_idx = -1;
    if (message[1] > 127) return;
    // The high nibble of the status byte picks the kind: 0xB0 is control change and 0x90 is note
    // on, so 0x93 is a note on channel 3. Any other kind ends learning without changing anything.
    const uint8_t kind = message[0] & 0xF0;
    if (kind == 0xB0) {
        self->control_type = Midi_Control_Type::Control_Change;
        (triple ? self->control_id[index] : self->control_id_solo) = message[1];
    }
    if (kind == 0x90) {
        self->control_type = Midi_Control_Type::Note_Trigger;
        (triple ? self->note[index] : self->note_solo) = message[1];
    }
}

// One update is one sixtieth of a second of decay.
static double decayed(double level, double rate) { return std::max(0.0, level - rate / 60); }

static void midi_update(Node* node) {
    // The default update runs first; learning comes before the level updates, so a newly learned
    // number takes effect in the same update.
    node->info->registry->node_default_vtable.update(node);
    auto* self = node_as<Node_Midi>(node);
    const Midi_State* state = node->info->registry->midi_state;
    midi_learn(self, state);
    auto& level = self->current_value;
    const bool triple = self->node_width == Midi_Control_Width::Triple_Channel;
    if (self->control_type == Midi_Control_Type::Control_Change) {
        if (!triple) {
            // In Single_Channel width, one controller value fills all three components.
            level.fill(midi_controller_value(state, midi_number(self->channel_solo), midi_number(self->control_id_solo)));
            return;
        }
        for (size_t i = 0; i < 3; ++i)
            level[i] = midi_controller_value(state, midi_number(self->channel[i]), midi_number(self->control_id[i]));
        return;
    }
    if (!triple) {
        if (midi_note_held(state, midi_number(self->channel_solo), midi_number(self->note_solo))) {
            // A held note pins the level at 1. Once it is released, decayed lowers it each update:
            // at a rate of 0.5 each update subtracts about 0.0083, so it falls from 1 to 0 in 120
            // updates and then stays at 0.
            level.fill(1);
            return;
        }
        for (double& l : level) l = decayed(l, self->decay_rate_solo);
        return;
    }
    for (size_t i = 0; i < 3; ++i)
        level[i] = midi_note_held(state, midi_number(self->channel[i]), midi_number(self->note[i]))
                       ? 1
                       : decayed(level[i], self->decay_rate[i]);
}

static std::array<double, 3> midi_output(Node* node, double) {
    auto* self = node_as<Node_Midi>(node);
    // Attenuation is a percentage, so 100 becomes a multiplier of 1.
    const double a = self->attenuation / 100;
    auto scaled = [a](double base, double amount, double level) {
        // For example, base 0, amount 25, attenuation 100 and level 1 give 0 + 0.25 * 1 * 1 =
        // 0.25. The level is clamped to -1..1 first.
        return base / 100 + (amount / 100) * a * std::clamp(level, -1.0, 1.0);
    };
    if (self->node_width != Midi_Control_Width::Triple_Channel) {
        const double v = scaled(self->base_solo, self->amount_solo, self->current_value[0]);
        // Single width reads only component 0 and copies it to all three outputs.
        return {v, v, v};
    }
    std::array<double, 3> signal{};
    for (size_t i = 0; i < 3; ++i) signal[i] = scaled(self->base[i], self->amount[i], self->current_value[i]);
    return signal;
}

static void midi_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab != modulator_main_tab) return;
    auto* self = node_as<Node_Midi>(node);
    const bool notes = self->control_type == Midi_Control_Type::Note_Trigger;
    const bool triple = self->node_width == Midi_Control_Width::Triple_Channel;
    // The entries that follow depend on width and event type: triple width lists the array fields,
    // single width the *_solo ones, and note mode lists notes instead of controller ids.
    for (std::string_view entry : {"#no_midi_warning", "node_width", "#midi_learn_buttons", "control_type"})
        res->emplace_back(entry);
    if (triple) {
        for (std::string_view entry : {"base", "amount", "decay_rate", notes ? "note" : "control_id", "channel"})
            res->emplace_back(entry);
    } else {
        for (std::string_view entry :
             {"base_solo", "amount_solo", "decay_rate_solo", notes ? "note_solo" : "control_id_solo", "channel_solo"})
            res->emplace_back(entry);
    }
    res->emplace_back("attenuation");
    res->emplace_back("#last_message");
}

namespace {

constexpr std::string_view base_text = "Center value for the parameter";
constexpr std::string_view decay_text = "Decay rate of the value";
constexpr std::string_view note_text = "Trigger note";
constexpr std::string_view control_text = "Control ID to track";
constexpr std::string_view amount_text = "Oscillator modifier amount for the value";

Parameter_Info percent(std::string_view name, std::string_view label, std::string_view description,
                       Parameter_Default value) {
    return {.name = name, .label = label, .description = description, .unit = "%", .bounds = {-100, 100},
            .default_value = value};
}
Parameter_Info decay(std::string_view name, Parameter_Default value) {
    // Decay rates range from 0.001 to 10 units per second, with an exponent of 5 on the slider.
    return {.name = name, .label = "Decay rate", .description = decay_text, .unit = "Unit per second",
            .bounds = {0.001, 10}, .exponent = 5, .default_value = value};
}
// This overloads the static midi_number above by signature; it builds a parameter description and
// does no rounding.
Parameter_Info midi_number(std::string_view name, std::string_view label, std::string_view description,
                           Min_Max_Float bounds, Parameter_Default value) {
    return {.name = name, .label = label, .description = description, .bounds = bounds, .default_value = value};
}

}  // namespace

Node_Info node_midi_info() {
    Node_Info info;
    info.label = "Mod: MIDI";
    info.description = "Uses a midi channel to modulate parameters of other nodes";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.init = midi_init;
    info.vtable.update = midi_update;
    info.vtable.get_parameters = midi_get_parameters;
    info.vtable.modulator_output = midi_output;
    info.parameters = {
        {.name = "node_width", .label = "Component count", .description = "Toggle between 3 outputs or a single output",
         .default_value = default_enum(Midi_Control_Width::Single_Channel)},
        {.name = "control_type", .label = "Midi event",
         .description = "Select the type of events that will modify the values",
         .default_value = default_enum(Midi_Control_Type::Note_Trigger)},
        percent("base", "Base", base_text, default_value(kind_f64x3, {0, 0, 0})),
        decay("decay_rate", default_value(kind_f64x3, {0.5, 0.5, 0.5})),
        midi_number("note", "Note", note_text, {0, 127}, default_value(kind_integer3, {60, 62, 64})),
        midi_number("control_id", "Control ID", control_text, {0, 127}, default_value(kind_integer3, {60, 62, 64})),
        midi_number("channel", "Channel", "Trigger channel", {-1, 15}, default_value(kind_integer3, {-1, -1, -1})),
        percent("amount", "Amount", amount_text, default_value(kind_f64x3, {25, 25, 25})),
        {.name = "attenuation", .label = "Attenuation", .description = "Amount multiplier for all oscillators",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        percent("base_solo", "Base", base_text, default_value(kind_f64, {0})),
        decay("decay_rate_solo", default_value(kind_f64, {0.5})),
        midi_number("note_solo", "Note", note_text, {0, 127}, default_value(kind_integer, {60})),
        midi_number("control_id_solo", "Control ID", control_text, {0, 127}, default_value(kind_integer, {60})),
        midi_number("channel_solo", "Channel", "Trigger channel (a value of -1 means all channels)", {-1, 15},
                    default_value(kind_integer, {-1})),
        percent("amount_solo", "Amount", amount_text, default_value(kind_f64, {25})),
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
