#include "graph/node_midi.h"

#include "graph/modulator_node.h"

namespace graph {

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
    return {.name = name, .label = "Decay rate", .description = decay_text, .unit = "Unit per second",
            .bounds = {0.001, 10}, .exponent = 5, .default_value = value};
}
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
