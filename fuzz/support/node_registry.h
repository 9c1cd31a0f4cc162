#pragma once
// A registry that holds every node type the program registers, made on first use and
// never finished (libFuzzer ends the process without telling the target).

#include "graph/registry.h"

namespace fuzz {

graph::Registry& node_registry();

}  // namespace fuzz
