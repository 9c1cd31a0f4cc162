#include "graph/node_adsr.h"

#include "graph/modulator_node.h"

namespace graph {

// Stage times: never below 0 s, open above.
static Parameter_Info stage_time(std::string_view name, std::string_view label, std::string_view description,
                                 double seconds) {
    return {.name = name, .label = label, .description = description, .unit = "s", .bounds = {0, 4},
            .enforced = Bounds_Enforcement::Min, .exponent = 2, .default_value = default_value(kind_f64, {seconds})};
}

Node_Info node_adsr_info() {
    Node_Info info;
    info.label = "Mod: ADSR";
    info.description = "Outputs the result of an ADSR envelope";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.parameters = {
        {.name = "active", .label = "Active",
         .description = "Triggers the envelope. When enabled the envelope is triggered and enters the 'attack' phase; "
                        "when disabled the envelope enters the 'release' phase",
         .default_value = default_value(kind_bool, {0})},
        {.name = "base", .label = "Base", .description = "Center value for the parameter", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "amount", .label = "Amount", .description = "ADSR modifier amount for the value", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {25, 25, 25})},
        stage_time("attack", "Attack", "Envelope's attack value", 0.15),
        stage_time("decay", "Decay", "Envelope's decay value", 0.2),
        {.name = "sustain", .label = "Sustain", .description = "Envelope's sustain value", .bounds = {0, 1},
         .enforced = Bounds_Enforcement::Both, .default_value = default_value(kind_f64, {0.5})},
        stage_time("release", "Release", "Envelope's release value", 0.2),
        {.name = "slopes", .label = "Slope", .description = "Envelope's attack decay release slope",
         .bounds = {-5, 5}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
