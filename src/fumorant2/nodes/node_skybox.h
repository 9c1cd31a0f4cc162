#pragma once
// The Skybox node: the background of the rendered scene, fed into the Scene node. It lists
// only the parameters its chosen style uses.

#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Skybox : graph::Node {
    fumorant_simulator::Background_Style background_style{};
    graph::Color_Rgb background_color{};
    graph::Color_Rgb background_secondary_color{};
    double background_intensity = 0;
    double background_atm_MIE = 0;
    double background_atm_RAYLEIGH = 0;
    graph::Color_Rgb background_atm_color{};
    double background_shade_min = 0;
    double background_shade_max = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Skybox, background_style, background_color, background_secondary_color,
                           background_intensity, background_atm_MIE, background_atm_RAYLEIGH, background_atm_color,
                           background_shade_min, background_shade_max)

extern graph::Node_Info skybox_node_info;  // complete once init_skybox_node_info has run
void init_skybox_node_info();

}  // namespace nodes
