/*
 * Sends a three-component signal that does not depend on time, built from whichever value
 * parameter the mode selects. constant_get_parameters lists only that parameter in the main tab,
 * so the other values keep what they hold but are not shown.
 */
#include "graph/node_constant.h"

#include "graph/modulator_node.h"

namespace graph {

static std::array<double, 3> constant_output(Node* node, double) {
    auto* self = node_as<Node_Constant>(node);
    auto all = [](double v) { return std::array<double, 3>{v, v, v}; };
    switch (self->mode) {
        // Percent to fraction, the same on all three components: 50 gives 0.5.
        case Constant_Node_Mode::Single_Component: return all(self->value_single / 100);
        // 0..100 is spread over -1..1: 0 gives -1, 50 gives 0 and 100 gives 1.
        case Constant_Node_Mode::Unsigned_Single_Component: return all((self->value_unsigned_single - 50) * 2 / 100);
        case Constant_Node_Mode::Multi_Component:
            return {self->value[0] / 100, self->value[1] / 100, self->value[2] / 100};
        // A checkbox gives 1 or -1, never 0.
        case Constant_Node_Mode::Checkbox: return all(self->value_checkbox ? 1 : -1);
    }
    // A mode outside the four cases gives a zero signal.
    return {};
}

// The one value parameter that the mode uses follows "mode"; the others are hidden, so
// their pins go at the next update.
static std::string_view value_parameter_of(Constant_Node_Mode mode) {
    switch (mode) {
        case Constant_Node_Mode::Single_Component: return "value_single";
        case Constant_Node_Mode::Unsigned_Single_Component: return "value_unsigned_single";
        case Constant_Node_Mode::Multi_Component: return "value";
        case Constant_Node_Mode::Checkbox: return "value_checkbox";
    }
    // Unknown modes name no parameter; constant_get_parameters then lists only "mode".
    return {};
}

static void constant_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res) {
    if (tab == modulator_output_tab) res->emplace_back("#modulator_output");
    if (tab != modulator_main_tab) return;
    res->emplace_back("mode");
    // Read from the current mode, so the listed value parameter changes as soon as the mode does.
    const std::string_view value = value_parameter_of(node_as<Node_Constant>(node)->mode);
    if (!value.empty()) res->emplace_back(value);
}

Node_Info node_constant_info() {
    Node_Info info;
    info.label = "Mod: Constant";
    info.description =
        "Generates a signal of a constant value which can be sent to pin-exposed parameters of other nodes.\n\n"
        "Allows synced parameters between nodes or acts a 'base' when used on the same input as other modulator "
        "nodes";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.get_parameters = constant_get_parameters;
    info.vtable.modulator_output = constant_output;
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
