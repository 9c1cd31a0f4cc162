#include "graph/node_color_selector.h"

namespace graph {

// Its one input takes gradients alone.
static constexpr Type_Id gradient_types[] = {type_id_from_name("Node_Color_Gradient")};

Node_Info node_color_selector_info() {
    Node_Info info;
    info.label = "Color Selector";
    info.description =
        "Using a color gradient as input, outputs a constant color from the gradient at a specific position.";
    info.parameters = {
        {.name = "position", .label = "Position",
         .description = "The position on the gradient of where to select the color from.", .unit = "%",
         .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
    };
    info.input_pins = {{.label = "Color gradient", .description = "Input color gradient", .singleton = true,
                        .compatible_types = gradient_types}};
    info.output_pins = {
        {.label = "Color", .description = "Outputs a constant color from the input gradient at a specific position."}};
    return info;
}

}  // namespace graph
