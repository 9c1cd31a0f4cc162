#pragma once
// Subgraphs: a node type is a subgraph type when its name map holds "subgraph_sentinel";
// its parameter 0 is that 8-byte sentinel, and the `Subgraph` record follows it directly
// in the node record. Parameters of nodes inside may be exposed on the subgraph node as
// its parameters 100000 + id, and every parameter operation resolves such an id down to
// the node and index that hold the value.
//
//   auto id = graph::expose_parameter_on_subgraph(group, inner, 3);   // 100000 + *id on group
//   graph::unexpose_parameter_from_subgraph(group, inner, 3);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"
#include "graph/signal/graph_signal.h"

namespace graph {

struct Exposed_Parameter {
    uint16_t id = 0;  // addressed on the subgraph node as 100000 + id
    Node* node = nullptr;
    int64_t param = 0;  // itself 100000 or more when `node` is a subgraph re-exposing one of its own
    std::string tag{};  // a panel entry ("#curve_data") shown instead of a parameter; empty for one
};

struct Subgraph {
    Context* nested_graph = nullptr;  // owned
    std::vector<Exposed_Parameter> exposed{};  // in exposing order
    // Outer subgraphs that re-expose one of these entries subscribe here.
    graph_signal::Context signals{};
};

// Events of a `Subgraph`'s `signals`.
inline constexpr int64_t event_subscription_end = 0;    // the handler drops its subscription
inline constexpr int64_t event_exposed_removing = 1;    // data: Exposed_Parameter_Removal
struct Exposed_Parameter_Removal {
    Node* subgraph = nullptr;
    int64_t id = 0;  // 100000 or more
};

// The subgraph record of a subgraph node; nullptr for a node of another type.
Subgraph* subgraph_of(Node* node);

struct Parameter_Owner {
    Node* node = nullptr;
    int64_t index = 0;
};
// The node and index that hold the parameter: itself for an id below 100000, else through
// the exposed entries, as many levels down as they re-expose. Nothing for an exposed id
// that names no entry (say from a damaged file) or on a node that is no subgraph.
std::optional<Parameter_Owner> get_exposed_parameter_by_id(Node* node, int64_t id);

struct Exposed_Tag {
    bool ok = false;  // the innermost entry has a tag
    Node* node = nullptr;
    std::string_view tag{};
};
// Follows the entry down through re-exposures to the innermost one.
Exposed_Tag get_exposed_parameter_tag(const Exposed_Parameter& entry);

// The node's parameter ids: its type's, then 100000 + id of each untagged exposed entry.
std::vector<int64_t> get_all_param_idxs(Node* node);

// Exposes the parameter of a node of the subgraph's nested graph under a fresh random id,
// and subscribes to the inner subgraph when the parameter re-exposes one of its entries.
// Nothing when `subgraph` is no subgraph node or no free id turns up.
std::optional<uint16_t> expose_parameter_on_subgraph(Node* subgraph, Node* node, int64_t param);

// Removes the entry {node, param}: outer re-exposures go first (recursively), then the
// subscription to the inner subgraph, the entry, and what the subgraph node keeps under
// its id (favourite, automation, label, pin, randomization, windows, bounds). A pair that
// is not exposed changes nothing.
void unexpose_parameter_from_subgraph(Node* subgraph, Node* node, int64_t param);

// What outer subgraphs subscribe to an inner subgraph's `signals`; `udata` is the outer
// subgraph node.
void exposed_parameter_signal_handler(graph_signal::Context* dispatcher, int64_t event, void* data, void* udata);

// Whether the node is in the graph or a graph nested in it; when it is, appends the node
// and then each enclosing subgraph node from the innermost to the outermost.
bool find_node_path(Context* graph, Node* node, std::vector<Node*>* path);

}  // namespace graph
