#pragma once
// The parameters a modulator drives: through its output links (reroute pins seen
// through), and on through every modulator it drives in turn.

#include <cstdint>
#include <vector>

#include "graph/node.h"

namespace fumorant2 {

struct Modulated_Parameter {
    graph::Node* node = nullptr;
    int64_t id = 0;  // the parameter on `node` (100000 and above: exposed on a subgraph)
    bool operator==(const Modulated_Parameter&) const = default;
};

// Each driven pair once, in no set order. A chain of modulators that loops back is
// followed once around.
std::vector<Modulated_Parameter> get_modulated_parameters(graph::Node* node);

// By the driven node's graph position (y ascending), then node id, then parameter id.
void sort_modulated_parameters(std::vector<Modulated_Parameter>* list);

}  // namespace fumorant2
