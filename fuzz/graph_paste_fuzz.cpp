// Clipboard payloads of copied graph items from hostile bytes, pasted into a graph that
// already holds a node: a refused payload adds nothing, an accepted one adds exactly
// what it reports, and no pasted id repeats one already in the graph.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "graph/graph.h"
#include "support/node_registry.h"
#include "tessel/graph/graph/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    graph::Registry& registry = fuzz::node_registry();
    graph::Context* g = graph::new_context(&registry);
    graph::Node* present = graph::new_node(&registry, *graph::find_node_type_by_name(registry, "Node_Oscillator"));
    graph::add_node_without_selecting(g, present);

    for (const std::array<double, 2> at : {std::array<double, 2>{10, 20}, std::array<double, 2>{-300, 40}}) {
        const size_t nodes = g->nodes.size(), groups = g->groups.size(), notes = g->notes.size();
        const tessel_graph_graph::Pasted_Items pasted = tessel_graph_graph::paste_payload(g, {data, size}, at);
        const bool added = pasted.status == tessel_graph_graph::Paste_Status::Pasted;
        if (g->nodes.size() != nodes + (added ? pasted.nodes.size() : 0)) std::abort();
        if (g->groups.size() != groups + (added ? pasted.groups.size() : 0)) std::abort();
        if (g->notes.size() != notes + (added ? pasted.notes.size() : 0)) std::abort();
    }
    std::unordered_set<uint64_t> ids;
    for (const graph::Node* n : g->nodes)
        if (!ids.insert(n->id).second) std::abort();
    graph::delete_context(g, true);
    return 0;
}
