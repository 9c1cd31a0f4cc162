#include "graph/node_constant.h"

#include "graph/modulator_node.h"

namespace graph {

Node_Info node_constant_info() {
    Node_Info info;
    info.label = "Mod: Constant";
    info.description =
        "Generates a signal of a constant value which can be sent to pin-exposed parameters of other nodes.\n\n"
        "Allows synced parameters between nodes or acts a 'base' when used on the same input as other modulator "
        "nodes";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.parameters = {
        {.name = "mode", .label = "Mode", .description = "The type of parameter which will be used as the outputted value",
         .default_value = default_enum(Constant_Node_Mode::Multi_Component)},
        {.name = "value_single", .label = "Value",
         .description = "Outputted modulation value as a single component applied to all values", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "value_unsigned_single", .label = "Value",
         .description = "Outputted modulation value as a single component applied to all values, unsigned value is "
                        "between 0% and 100%",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "value", .label = "Value", .description = "Outputted modulation value", .unit = "%",
         .bounds = {-100, 100}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "value_checkbox", .label = "Value",
         .description = "Outputted modulation value as a boolean applied to all values",
         .default_value = default_value(kind_bool, {0})},
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
