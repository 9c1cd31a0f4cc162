#pragma once
// "Shape: Noise": a volume bounded by a fractal noise field. A leaf of the shape trees;
// it has no transform and no tabs.

#include "graph/node.h"

namespace nodes {

struct Node_Shape_Noise : graph::Node {
    bool shape_active = false;
    double scale = 0;  // higher: bigger details
    graph::Integer seed = 0;
    graph::Integer octaves = 0;
    double lacunarity = 0;  // scale ratio of consecutive octaves
    double gain = 0;        // amplitude ratio of consecutive octaves
    double amplitude = 0;
    double bias = 0;             // negative: more holes; positive: fuller
    double animation_speed = 0;  // 0: static
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Noise, shape_active, scale, seed, octaves, lacunarity, gain, amplitude, bias,
                           animation_speed)

extern graph::Node_Info shape_noise_node_info;
void init_shape_noise_node_info();

}  // namespace nodes
