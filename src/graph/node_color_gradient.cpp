#include "graph/node_color_gradient.h"

namespace graph {

Node_Info node_color_gradient_info() {
    Node_Info info;
    info.label = "Color: Gradient";
    info.description =
        "Represents a color gradient. This gradient can be used to color fire, smoke, particles and more. Often "
        "mapped to temperature, density, or lifetime.";
    info.parameters = {
        {.name = "color_gradient.color_space", .label = "Interpolation color space",
         .description = "Selects the color space to be used for interpolation of each step in the color gradient.",
         .default_value = default_enum(color_gradient::Color_Space::RGB)},
    };
    info.output_pins = {{.label = "Color"}};
    return info;
}

}  // namespace graph
