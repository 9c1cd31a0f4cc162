#pragma once
// Stored parameter values into a node's parameters, and the reader's last step of holding
// every value to its bounds.

#include <cstdint>

#include "fumorant2/serialize/reader.h"
#include "graph/node.h"

namespace serialize {

// A value reaches the parameter only when its tag is the one of the parameter's base
// kind; enumerations are stored by member name. Anything else is refused with a log line
// and the default stays.
void store_parameter_value(const Reader& reader, graph::Node* node, int64_t id, const Parameter_Value& value);

// Holds every numeric parameter of the node to its bounds, at the ends its enforcement
// names.
void clamp_parameters_to_bounds(graph::Node* node);

}  // namespace serialize
