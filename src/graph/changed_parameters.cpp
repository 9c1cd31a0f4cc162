// Parameters that differ from a reference graph: what a user changed since a template.

#include <cmath>
#include <cstring>

#include "graph/parameter.h"
#include "graph/update.h"
#include "graph/walks.h"

namespace graph {

// The node of `reference` that stands for `node`: the one with its id when of its type;
// without one, the first of its type when the type allows one node, else the first of its
// type placed at most 5 units away in each direction.
static Node* find_counterpart(Context* reference, Node* node) {
    if (Node* same = find_node_by_id(reference, node->id))
        return same->info->type == node->info->type ? same : nullptr;
    const bool single = node->info->max_instances == 1;
    for (Node* other : reference->nodes) {
        if (other->info->type != node->info->type) continue;
        if (single) return other;
        if (std::abs(other->pos[0] - node->pos[0]) <= 5 && std::abs(other->pos[1] - node->pos[1]) <= 5) return other;
    }
    return nullptr;
}

static bool values_differ(Node* node, Node* other, int64_t index) {
    auto a = resolve_parameter(node, index);
    auto b = resolve_parameter(other, index);
    if (!a || !b) return false;
    if (a->info->type == &kind_string)
        return *static_cast<const std::string*>(parameter_value(*a)) != *static_cast<const std::string*>(parameter_value(*b));
    return std::memcmp(parameter_value(*a), parameter_value(*b), value_size(*a->info->type)) != 0;
}

std::vector<std::pair<Node*, int64_t>> get_all_changed_parameters(Context* graph, Context* reference) {
    update_graph_at_time(graph, 0, false);
    update_graph_at_time(reference, 0, false);
    std::vector<std::pair<Node*, int64_t>> changed;
    std::vector<std::string> entries;
    for (Node* node : graph->nodes) {
        Node* other = find_counterpart(reference, node);
        if (other == nullptr) {
            for (int64_t i = 0; i < node->info->parameter_count; ++i)
                if (get_parameter_override(node, i) == Parameter_Override::None && !is_parameter_default(node, i))
                    changed.emplace_back(node, i);
            continue;
        }
        const auto& names = node->info->parameter_name_map;
        for (const std::string& tab : get_node_tabs(node, true)) {
            entries.clear();
            node->vtable->get_parameters(node, tab, &entries);
            for (const std::string& entry : entries) {
                // Rows carry their marks ("#attention name message"); the name is the key.
                auto it = names.find(parameter_key_from_entry(entry));
                if (it == names.end()) continue;
                const int64_t i = it->second;
                if (get_parameter_override(node, i) == Parameter_Override::None && values_differ(node, other, i))
                    changed.emplace_back(node, i);
            }
        }
    }
    return changed;
}

void favorite_all_changed_parameters(Context* graph, Context* reference) {
    for (const auto& [node, id] : get_all_changed_parameters(graph, reference)) node->parameter_favorites[id] = true;
}

}  // namespace graph
