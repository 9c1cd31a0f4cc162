#pragma once
// "Shape: Modifier": one shape rounded, bumped, inverted or turned into a shell.

#include "fumorant2/simulator/shape_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Shape_Modifier : graph::Node {
    bool shape_active = false;
    fumorant_simulator::Modifier_Type type{};
    double offset = 0;     // Invert: shift of the shape limits
    double thickness = 0;  // Rounding: extra thickness
    double shell_thickness = 0;
    fumorant_simulator::Shell_Alignment_Mode shell_alignment{};
    double frequency = 0;  // Golf_Ball: bumps
    double amplitude = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Shape_Modifier, shape_active, type, offset, thickness, shell_thickness,
                           shell_alignment, frequency, amplitude)

extern graph::Node_Info shape_modifier_node_info;
void init_shape_modifier_node_info();

}  // namespace nodes
