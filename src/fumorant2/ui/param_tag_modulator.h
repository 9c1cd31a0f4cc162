#pragma once
// The inspector rows of "#modulator_output": the modulator's signal over the next three
// seconds, one small graph per component (dim where no target uses that component), and
// the parameters it drives, each with its modulation range per component and its value.

#include <array>
#include <cstdint>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

void modulator_output_tag_row(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host,
                              graph::Node* node);

// How many signal components the node's targets use: the most components of a linked
// parameter, 3 for an input that is no parameter's, 0 for none.
int64_t used_signal_components(graph::Node* node);

// The component's modulation window in the parameter's units, through its bounds and
// slider power; storing converts back to fractions of the bounds.
std::array<double, 2> modulation_range_values(graph::Node* node, int64_t id, int64_t component);
void set_modulation_range(graph::Node* node, int64_t id, int64_t component, std::array<double, 2> values);

}  // namespace fumorant2
