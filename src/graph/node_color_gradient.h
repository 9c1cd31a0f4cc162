#pragma once
// "Color: Gradient": a colour gradient that colours fire, smoke and particles, with the
// samples simulation setup keeps of it.

#include <array>
#include <cstdint>

#include "color_gradient/color_gradient.h"
#include "graph/node.h"

namespace graph {

struct Node_Color_Gradient : Node {
    color_gradient::Color_Gradient color_gradient;
    std::array<std::array<double, 4>, 256> cached_colors{};  // at 256 evenly spaced positions
    uint64_t cached_hash = 0;  // of the gradient `cached_colors` was sampled from
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color_Gradient, color_gradient, cached_colors, cached_hash)

Node_Info node_color_gradient_info();

}  // namespace graph
