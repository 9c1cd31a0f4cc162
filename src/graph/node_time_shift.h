#pragma once
// "Mod: Time Shift": the signal of other modulators, taken at another time.

#include <span>

#include "graph/common.h"
#include "graph/node.h"

namespace graph {

struct Node_Time_Shift : Node {
    double offset = 0;  // seconds
    double scale = 0;   // percent
};
FUMO_DERIVED_RECORD_FIELDS(Node_Time_Shift, offset, scale)

// `modulator_types`: what the input accepts; the pin keeps a view of it.
Node_Info node_time_shift_info(std::span<const Type_Id> modulator_types);

}  // namespace graph
