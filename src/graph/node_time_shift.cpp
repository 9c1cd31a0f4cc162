/*
 * Builds the description of the time-shift modulator and its output function. The output is not
 * computed here: it asks the modulators linked to the one input pin for their signal at a remapped
 * time, t * scale / 100 + offset. So scale is a speed in percent and offset a shift in seconds.
 * For example, scale 50 and offset -0.5 at t = 2 read the input at 0.5 s.
 */
#include "graph/node_time_shift.h"

#include "graph/modulator_node.h"

namespace graph {

static std::array<double, 3> time_shift_output(Node* node, double t) {
    auto* self = node_as<Node_Time_Shift>(node);
    // Checks before indexing, so a node with no input pins passes a null pin rather than reading
    // past the end of `inputs`.
    const Pin* input = node->inputs.empty() ? nullptr : node->inputs[0];
    // Remapped time: t = 2, scale = 50, offset = -0.5 give 2 * 50 / 100 - 0.5 = 0.5. The default
    // scale of 100 with offset 0 leaves time unchanged.
    return sum_linked_modulator_outputs(node, input, t * self->scale / 100 + self->offset);
}

Node_Info node_time_shift_info(std::span<const Type_Id> modulator_types) {
    Node_Info info;
    info.label = "Mod: Time Shift";
    info.description =
        "Shifts the signal of a modulator backwards or forwards in time. Useful for creating shapes that follow each "
        "others exact paths, but with a delay.";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.vtable.get_parameters = modulator_get_parameters;
    info.vtable.modulator_output = time_shift_output;
    // Scale is enforced only at its minimum, so the widget keeps new values at 0 or above but
    // allows speeds past 300 %.
    info.parameters = {
        {.name = "offset", .label = "Temporal offset",
         .description = "The amount of time in seconds that the input signal is offset by. This allows you to shift "
                        "time forwards or backwards.",
         .unit = "s", .bounds = {-2, 2}, .exponent = 3, .default_value = default_value(kind_f64, {0})},
        {.name = "scale", .label = "Temporal scale", .description = "The speed at which time moves.", .unit = "%",
         .bounds = {0, 300}, .enforced = Bounds_Enforcement::Min, .exponent = 2,
         .default_value = default_value(kind_f64, {100})},
    };
    // The pin keeps a view of `modulator_types`, so the caller's array must outlive this info.
    info.input_pins = {
        {.label = "Signal", .description = "Modulator input signal.", .compatible_types = modulator_types}};
    info.output_pins = {signal_output_pin("Signal to send to exposed parameter(s).")};
    return info;
}

}  // namespace graph
