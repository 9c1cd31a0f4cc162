#pragma once
// The part of a subgraph node that the graph layer reads: a node type is a subgraph type
// when its name map holds "subgraph_sentinel"; its parameter 0 is that 8-byte sentinel,
// and this record follows it directly in the node record.

#include <cstdint>
#include <string>
#include <vector>

#include "graph/node.h"
#include "graph/signal/graph_signal.h"

namespace graph {

struct Exposed_Parameter {
    uint16_t id = 0;  // addressed on the subgraph node as 100000 + id
    Node* node = nullptr;
    int64_t param = 0;
    std::string tag{};
};

struct Subgraph {
    Context* nested_graph = nullptr;  // owned
    std::vector<Exposed_Parameter> exposed{};
    graph_signal::Context signals{};
};

// The subgraph record of a subgraph node; nullptr for a node of another type.
Subgraph* subgraph_of(Node* node);

}  // namespace graph
