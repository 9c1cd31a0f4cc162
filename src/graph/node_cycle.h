#pragma once
// "Mod: Cycle": a steadily rising (or falling) signal over the whole range, per component.

#include <array>

#include "graph/node.h"

namespace graph {

struct Node_Cycle : Node {
    std::array<Cycle_Mode, 3> modes{};
    std::array<double, 3> frequency{};  // cycles per second
    std::array<double, 3> phase{};      // degrees
};
FUMO_DERIVED_RECORD_FIELDS(Node_Cycle, modes, frequency, phase)

Node_Info node_cycle_info();

}  // namespace graph
