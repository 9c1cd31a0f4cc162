#pragma once
// "Mod: Combine": the signals of two groups of modulators combined into one.

#include <span>

#include "graph/common.h"
#include "graph/node.h"

namespace graph {

struct Node_Combine : Node {
    Combine_Mode mode = Combine_Mode::Add;
    double mix = 0;  // percent: -100 the first input only, 100 the second
};
FUMO_DERIVED_RECORD_FIELDS(Node_Combine, mode, mix)

// `modulator_types`: what the two inputs accept; the pins keep a view of it.
Node_Info node_combine_info(std::span<const Type_Id> modulator_types);

}  // namespace graph
