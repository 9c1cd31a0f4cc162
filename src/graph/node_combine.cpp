/*
 * Blends the summed signals of the modulators linked to its two inputs, component by component, by
 * mode and by two weights taken from the mix. It keeps no state between calls: each
 * modulator_output call works out the result for time `t` from the linked modulators.
 */
#include "graph/node_combine.h"

#include <algorithm>

#include "graph/modulator_node.h"

namespace graph {

static std::array<double, 3> combine_output(Node* node, double t) {
    auto* self = node_as<Node_Combine>(node);
    const Pin* pin_a = node->inputs.size() > 0 ? node->inputs[0] : nullptr;
    const Pin* pin_b = node->inputs.size() > 1 ? node->inputs[1] : nullptr;
    const std::array<double, 3> a = sum_linked_modulator_outputs(node, pin_a, t);
    const std::array<double, 3> b = sum_linked_modulator_outputs(node, pin_b, t);
    const double m = self->mix / 100;
    // The weight of the side that the mix leans toward stays at 1 while the other one shrinks.
    // Example: mix -100 gives wa 1 and wb 0 (A only); mix 0 gives 1 and 1; mix 50 gives wa 0.5 and
    // wb 1.
    const double wa = std::min(1 - m, 1.0), wb = std::min(1 + m, 1.0);
    std::array<double, 3> signal{};
    for (size_t k = 0; k < 3; ++k) {
        switch (self->mode) {
            case Combine_Mode::Add: signal[k] = wa * a[k] + wb * b[k]; break;
            case Combine_Mode::Subtract: signal[k] = wa * a[k] - wb * b[k]; break;
            // The weights scale each factor, so the product is also scaled by wa * wb; at mix 0 it
            // is plain a * b.
            case Combine_Mode::Multiply: signal[k] = (wa * a[k]) * (wb * b[k]); break;
        }
    }
    return signal;
}

Node_Info node_combine_info(std::span<const Type_Id> modulator_types) {
    Node_Info info;
    info.label = "Mod: Combine";
    info.description = "Combines the signal from two modulator nodes";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.get_parameters = modulator_get_parameters;
    info.vtable.modulator_output = combine_output;
    info.parameters = {
        {.name = "mode", .label = "Mode", .description = "Means of which to combine the two modulators",
         .default_value = default_enum(Combine_Mode::Add)},
        {.name = "mix", .label = "Mix",
         .description = "Mix of the two inputs: -100% is the first input only, 100% is the second input only; 0% is "
                        "an equal mix of the two",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
    };
    info.input_pins = {
        {.label = "Signal A", .description = "First modulator input signal", .compatible_types = modulator_types},
        {.label = "Signal B", .description = "Second modulator input signal", .compatible_types = modulator_types},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
