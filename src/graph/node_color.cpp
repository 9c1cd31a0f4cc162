#include "graph/node_color.h"

namespace graph {

Node_Info node_color_info() {
    Node_Info info;
    info.label = "Color: Constant";
    info.description = "This node represents a constant color.";
    info.parameters = {
        {.name = "RGBA", .label = "Color",
         .description = "This is the color that this node will output. Click the colored rectangle to select a new color.",
         .bounds = {0, 1}, .default_value = default_value(kind_color_rgba, {1, 1, 1, 1})},
    };
    info.output_pins = {
        {.label = "Color",
         .description = "Represents a color that can be plugged into any exposed color pin. Useful for generating "
                        "random colors via oscillators."},
    };
    return info;
}

}  // namespace graph
