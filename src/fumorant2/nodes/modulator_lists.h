#pragma once
// The node types that modulator and colour parameter pins accept, and that the "Mod:
// Combine" and "Mod: Time Shift" inputs accept. Views of constant arrays, set by the
// start-up initialiser; empty before it runs.

#include <span>

#include "graph/common.h"

namespace fumorant2 {

extern std::span<const graph::Type_Id> modulator_node_types;                  // the eight "Mod:" types
extern std::span<const graph::Type_Id> color_compatible_node_types;           // colour parameter pins
extern std::span<const graph::Type_Id> color_gradient_compatible_node_types;  // gradient parameter pins

void init_modulator_and_color_lists();

}  // namespace fumorant2
