#pragma once
// The inspector's curve rows: a node's curve data ("#curve_data<k>") and the oscillator's
// custom waveform as curve editors with a pop-out window and preset buttons, and the five
// life curves of the particle shape as small value curves.

#include <cstdint>
#include <span>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

// The row of the node's curve data k.
void curve_data_tag_row(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                        int64_t k);

// The custom waveform and life curve rows by node type and tag, for the dispatch table.
std::span<const Node_Tag_Row> curve_tag_rows();

}  // namespace fumorant2
