#include "graph/node_combine.h"

#include "graph/modulator_node.h"

namespace graph {

Node_Info node_combine_info(std::span<const Type_Id> modulator_types) {
    Node_Info info;
    info.label = "Mod: Combine";
    info.description = "Combines the signal from two modulator nodes";
    info.toggleable = true;
    info.tabs = modulator_tabs;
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
