#pragma once
// The colour gradients of the smoke, the fire and the scene's colour ramp as rows of the
// simulator's gradient texture, with the flags that say which rows hold data.

#include <array>
#include <cstddef>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/simulator/context.h"
#include "graph/node_color_gradient.h"

namespace fumorant2 {

inline constexpr size_t gradient_samples = 256;
using Gradient_Row = std::array<std::array<float, 4>, gradient_samples>;

// Rows of the gradient texture.
inline constexpr uint32_t smoke_gradient_row = 0;
inline constexpr uint32_t fire_gradient_row = 1;
inline constexpr uint32_t running_sums_row_offset = 32;  // sums of row r are in row r + 32
inline constexpr uint32_t color_ramp_gradient_row = 34;

// Resamples the node's gradient when it changed since the last sampling.
void refresh_gradient_cache(graph::Node_Color_Gradient& node);

// The samples a colour input gives: a gradient node's own, else the constant colour at
// every sample; R, G and B linearised.
Gradient_Row gradient_row_from(graph::Node* source, const std::array<double, 4>& constant);

// Per channel, the sum of samples 0 to i at i, accumulated in single precision.
Gradient_Row running_sums(const Gradient_Row& row);

// Uploads the rows of the Shading node's smoke and fire colours and of the Scene node's
// colour ramp, those that are linked, and sets the gradient flags.
void setup_gradient_textures(fumorant_simulator::Context& sim, nodes::Node_Scene* scene,
                             nodes::Node_Shading* shading);

}  // namespace fumorant2
