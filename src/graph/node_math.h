#pragma once
// "Mod: Math": a signal computed by three expressions over three inputs and the time.

#include <array>
#include <string>

#include "graph/node.h"

namespace graph {

struct Node_Math : Node {
    std::array<std::array<double, 3>, 3> ins{};  // the inputs a, b, c
    std::array<std::string, 3> expressions{};     // of signal components x, y, z
};
FUMO_DERIVED_RECORD_FIELDS(Node_Math, ins, expressions)

Node_Info node_math_info();

}  // namespace graph
