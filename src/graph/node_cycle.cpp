/*
 * Makes three independent sawtooth signals of time, each with its own frequency, phase and mode.
 * Each one is first worked out in 0..1 and then spread over -1..1.
 */
#include "graph/node_cycle.h"

#include "graph/modulator_node.h"

#include <cmath>

namespace graph {

static std::array<double, 3> cycle_output(Node* node, double t) {
    auto* self = node_as<Node_Cycle>(node);
    std::array<double, 3> signal{};
    for (size_t i = 0; i < 3; ++i) {
        const double p0 = self->phase[i] / 360;
        const double p = self->frequency[i] * t + p0;
        // The fractional part through trunc stays in 0..1 while `p` is not negative. Example:
        // frequency 1, phase 180, t 0.25 give p 0.75, so Normal outputs 0.5 and Inverted outputs
        // -0.5.
        const double f = p - std::trunc(p);
        double value = 0;
        switch (self->modes[i]) {
            // None ignores time and holds the phase: 180° gives 0.5, which becomes an output of 0.
            case Cycle_Mode::None: value = p0; break;
            case Cycle_Mode::Normal: value = f; break;
            case Cycle_Mode::Inverted: value = 1 - f; break;
        }
        signal[i] = 2 * value - 1;
    }
    return signal;
}

// All three modes start as Normal.
static Parameter_Info mode_parameter(std::string_view name, std::string_view label, std::string_view description) {
    return {.name = name, .label = label, .description = description, .default_value = default_enum(Cycle_Mode::Normal)};
}

Node_Info node_cycle_info() {
    Node_Info info;
    info.label = "Mod: Cycle";
    info.description =
        "Outputs a constantly linearly increasing (or decreasing) value for the full range of the output parameter. "
        "This node can be used to quickly set up automatic rotations.";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.get_parameters = modulator_get_parameters;
    info.vtable.modulator_output = cycle_output;
    info.parameters = {
        mode_parameter("modes.0", "Mode 1", "Mode for the first parameter output"),
        mode_parameter("modes.1", "Mode 2", "Mode for the second parameter output"),
        mode_parameter("modes.2", "Mode 3", "Mode for the third parameter output"),
        {.name = "frequency", .label = "Frequency", .description = "Frequency of the cycles", .unit = "Hz",
         .bounds = {0.001, 10}, .exponent = 2, .default_value = default_value(kind_f64x3, {1, 1, 1})},
        {.name = "phase", .label = "Phase", .description = "Phase of the cycles", .unit = "°", .bounds = {0, 360},
         .default_value = default_value(kind_f64x3, {180, 180, 180})},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
