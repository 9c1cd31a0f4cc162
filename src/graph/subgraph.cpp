// Exposed parameters: their ids, their resolution, and their removal with the outer
// subgraphs that re-expose them.

#include "graph/subgraph.h"

#include <algorithm>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "runtime/context.h"
#include "runtime/log.h"

namespace graph {

// Maps an outer id to the 16-bit entry id by subtracting the exposed base and keeping the low 16
// bits (100000 + 42 gives 42), then scans the entries. Gives nullptr for a node that is no
// subgraph, or for an id with no entry.
static const Exposed_Parameter* find_exposed(Node* node, int64_t id) {
    Subgraph* subgraph = subgraph_of(node);
    if (subgraph == nullptr) return nullptr;
    const uint16_t k = uint16_t((id - first_exposed_parameter_id) & 0xFFFF);
    for (const Exposed_Parameter& entry : subgraph->exposed)
        if (entry.id == k) return &entry;
    return nullptr;
}

std::optional<Parameter_Owner> get_exposed_parameter_by_id(Node* node, int64_t id) {
    // Each pass goes one level down. With group entry 7 = {inner_group, 100000 + 3} and
    // inner_group entry 3 = {blur, 2}, id 100007 on group ends at {blur, 2}.
    while (id >= first_exposed_parameter_id) {
        const Exposed_Parameter* entry = find_exposed(node, id);
        if (entry == nullptr) return std::nullopt;
        node = entry->node;
        id = entry->param;
    }
    return Parameter_Owner{node, id};
}

// Follows the same chain as get_exposed_parameter_by_id, but starting from an entry. A broken link
// or an empty innermost tag gives ok = false.
Exposed_Tag get_exposed_parameter_tag(const Exposed_Parameter& entry) {
    const Exposed_Parameter* at = &entry;
    while (at->param >= first_exposed_parameter_id) {
        at = find_exposed(at->node, at->param);
        if (at == nullptr) return {};
    }
    if (at->tag.empty()) return {};
    return {true, at->node, at->tag};
}

// Tagged entries are panel entries, not values, so only untagged exposures count as parameters
// here.
std::vector<int64_t> get_all_param_idxs(Node* node) {
    std::vector<int64_t> ids;
    for (int64_t i = 0; i < node->info->parameter_count; ++i) ids.push_back(i);
    if (Subgraph* subgraph = subgraph_of(node))
        for (const Exposed_Parameter& entry : subgraph->exposed)
            if (!get_exposed_parameter_tag(entry).ok) ids.push_back(first_exposed_parameter_id + entry.id);
    return ids;
}

// Ids are random so that copies of a subgraph keep their exposures apart; the draws are
// bounded so that a full table (or a broken random source) refuses instead of spinning.
static constexpr int exposed_id_draws = 1000;

// 0 is drawn again, so ids stay in 1..65535. A failed random read refuses at once instead of using
// more draws.
static std::optional<uint16_t> draw_exposed_id(const Subgraph& subgraph) {
    for (int draw = 0; draw < exposed_id_draws; ++draw) {
        uint16_t id = 0;
        if (!runtime::system_random_bytes(&id, sizeof id)) return std::nullopt;
        if (id == 0) continue;
        const bool used = std::any_of(subgraph.exposed.begin(), subgraph.exposed.end(),
                                      [id](const Exposed_Parameter& entry) { return entry.id == id; });
        if (!used) return id;
    }
    return std::nullopt;
}

std::optional<uint16_t> expose_parameter_on_subgraph(Node* subgraph_node, Node* node, int64_t param) {
    Subgraph* subgraph = subgraph_of(subgraph_node);
    if (subgraph == nullptr) return std::nullopt;
    // inner is set only when re-exposing. A re-exposure through a node that is no subgraph is
    // refused before any id is drawn.
    Subgraph* inner = param >= first_exposed_parameter_id ? subgraph_of(node) : nullptr;
    if (param >= first_exposed_parameter_id && inner == nullptr) return std::nullopt;
    const std::optional<uint16_t> id = draw_exposed_id(*subgraph);
    if (!id) {
        runtime::log_warn("{}: no free id to expose the parameter on", subgraph_node->label);
        return std::nullopt;
    }
    subgraph->exposed.push_back({*id, node, param, {}});
    // With this subscription, the inner subgraph's removal event reaches this node, which then
    // drops the entry that re-exposes the removed one.
    if (inner != nullptr) graph_signal::subscribe(inner->signals, exposed_parameter_signal_handler, subgraph_node);
    return id;
}

// What the subgraph node keeps under an id that no longer names a parameter.
static void forget_parameter(Node* node, int64_t id) {
    // Each of these is keyed by the outer id, so a later exposure that draws the same id would
    // otherwise inherit them.
    node->parameter_favorites.erase(id);
    remove_parameter_automation(node, id);
    node->parameter_label_overrides.erase(id);
    remove_parameter_pin(node, id);
    node->parameter_randomization.erase(id);
    node->parameter_modulation_bounds.erase(id);
    node->parameter_bounds_overrides.erase(id);
}

void unexpose_parameter_from_subgraph(Node* subgraph_node, Node* node, int64_t param) {
    Subgraph* subgraph = subgraph_of(subgraph_node);
    if (subgraph == nullptr) return;
    auto matches = [&](const Exposed_Parameter& entry) { return entry.node == node && entry.param == param; };
    auto it = std::find_if(subgraph->exposed.begin(), subgraph->exposed.end(), matches);
    if (it == subgraph->exposed.end()) return;
    const uint16_t id = it->id;
    const int64_t x = first_exposed_parameter_id + id;

    // Emitted while the entry still exists, so outer subgraphs that re-expose x remove their
    // entries first, each emitting on its own signals in turn.
    Exposed_Parameter_Removal removal{subgraph_node, x};
    graph_signal::emit(subgraph->signals, event_exposed_removing, &removal);
    if (param >= first_exposed_parameter_id)
        if (Subgraph* inner = subgraph_of(node))
            graph_signal::unsubscribe(inner->signals, exposed_parameter_signal_handler, subgraph_node);

    // Erases by id rather than through it, which is not used again after the emit. Ids are unique
    // within a subgraph, so exactly this entry goes.
    std::erase_if(subgraph->exposed, [id](const Exposed_Parameter& entry) { return entry.id == id; });
    forget_parameter(subgraph_node, x);
}

// On event_subscription_end, the outer node drops its own subscription. On a removal, if outer has
// an entry re-exposing that subgraph's id, it unexposes it. That call also unsubscribes this
// handler from the dispatcher in the middle of the emit, which emit's snapshot allows.
void exposed_parameter_signal_handler(graph_signal::Context* dispatcher, int64_t event, void* data, void* udata) {
    auto* outer = static_cast<Node*>(udata);
    if (event == event_subscription_end) {
        graph_signal::unsubscribe(*dispatcher, exposed_parameter_signal_handler, outer);
        return;
    }
    if (event != event_exposed_removing) return;
    const auto* removal = static_cast<const Exposed_Parameter_Removal*>(data);
    Subgraph* subgraph = subgraph_of(outer);
    if (subgraph == nullptr) return;
    for (auto it = subgraph->exposed.rbegin(); it != subgraph->exposed.rend(); ++it) {
        if (it->node == removal->subgraph && it->param == removal->id) {
            unexpose_parameter_from_subgraph(outer, removal->subgraph, removal->id);
            return;
        }
    }
}

// Depth first through nested graphs, skipping a subgraph whose nested graph is the graph being
// searched. The path is appended on the way back out: with root holding G and G nesting N, it
// gives {N, G}. On failure it appends nothing.
bool find_node_path(Context* graph, Node* node, std::vector<Node*>* path) {
    if (graph == nullptr) return false;
    for (Node* m : graph->nodes) {
        if (m == node) {
            path->push_back(m);
            return true;
        }
        Subgraph* subgraph = subgraph_of(m);
        if (subgraph != nullptr && subgraph->nested_graph != graph && find_node_path(subgraph->nested_graph, node, path)) {
            path->push_back(m);
            return true;
        }
    }
    return false;
}

}  // namespace graph
