#pragma once
// "Mod: Constant": a constant signal, in one of four forms chosen by its mode.

#include <array>

#include "graph/node.h"

namespace graph {

struct Node_Constant : Node {
    Constant_Node_Mode mode = Constant_Node_Mode::Single_Component;
    std::array<double, 3> value{};  // percent
    double value_single = 0;
    double value_unsigned_single = 0;
    bool value_checkbox = false;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Constant, mode, value, value_single, value_unsigned_single, value_checkbox)

Node_Info node_constant_info();

}  // namespace graph
