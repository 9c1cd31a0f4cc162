#include "graph/node_math.h"

#include "graph/modulator_node.h"

namespace graph {

static Parameter_Info input_parameter(std::string_view name, std::string_view label, std::string_view description) {
    return {.name = name, .label = label, .description = description, .bounds = {-1, 1},
            .default_value = default_value(kind_f64x3, {0, 0, 0})};
}

static Parameter_Info expression_parameter(std::string_view name, std::string_view label,
                                           std::string_view description, std::string_view text) {
    return {.name = name, .label = label, .description = description, .default_value = default_text(text)};
}

Node_Info node_math_info() {
    Node_Info info;
    info.label = "Mod: Math";
    info.description = "Outputs a signal the result of mathematical expressions";
    info.toggleable = true;
    info.tabs = modulator_tabs;
    info.parameters = {
        input_parameter("ins.0", "Input A",
                        "Sliders which can be referenced in the expressions by using the variable a. Specific "
                        "components can be accessed by using a.x, a.y, and a.z"),
        input_parameter("ins.1", "Input B",
                        "Sliders which can be referenced in the expressions by using the variable b. Specific "
                        "components can be accessed by using b.x, b.y, and b.z"),
        input_parameter("ins.2", "Input C",
                        "Sliders which can be referenced in the expressions by using the variable c. Specific "
                        "components can be accessed by using c.x, c.y, and c.z"),
        expression_parameter("expressions.0", "Expression 1", "Expression for the first component", "a.x"),
        expression_parameter("expressions.1", "Expression 2", "Expression for the second component", "a.y"),
        expression_parameter("expressions.2", "Expression 3", "Expression for the third component", "a.z"),
    };
    info.output_pins = {signal_output_pin()};
    return info;
}

}  // namespace graph
