/*
 * Provides selection-wide helpers for the editor: lists of selected items in graph order,
 * deletion, selection of connected nodes, edge alignment, and the depth pass that auto_arrange
 * builds columns from. The selection lives in state->selection as entity keys, while the order of
 * items comes from the graph's own vectors, so selected_of walks the graph and tests each item.
 * set_depth relies on upstream_post_order for an order in which each node comes before the nodes
 * feeding it, so a single pass can compute longest distances.
 */
#include "tessel/graph/graph/bulk.h"

#include <algorithm>
#include <cmath>

#include "graph/graph.h"
#include "tessel/graph/graph/item_rects.h"

namespace tessel_graph_graph {

namespace {

// Keeps the graph's order rather than the selection's.
template <typename T>
std::vector<T*> selected_of(const Graph_Editor_State* state, const std::vector<T*>& in_graph_order) {
    std::vector<T*> out;
    for (T* item : in_graph_order)
        if (selection::is_selected(state->selection, graph::Entity_Ptr(item))) out.push_back(item);
    return out;
}

// Depth-first from `node` along its input links within `set`, each node once; the
// post-order reversed puts every node before the nodes upstream of it.
void upstream_post_order(const std::unordered_set<graph::Node*>& set, graph::Node* node,
                         std::unordered_set<graph::Node*>* seen, std::vector<graph::Node*>* order) {
    // The node is marked before recursing, so a cycle leading back to it stops here.
    seen->insert(node);
    for (const graph::Input_Pin* input : node->inputs)
        for (graph::Pin* link : input->raw_links)
            if (graph::Node* up = link->parent; up != nullptr && set.contains(up) && !seen->contains(up))
                upstream_post_order(set, up, seen, order);
    // Pushed after all its upstream nodes, which is what puts it first once the order is reversed.
    order->push_back(node);
}

}  // namespace

// With no graph, the list is empty.
std::vector<graph::Node*> get_selected_nodes(const Graph_Editor_State* state) {
    return state->graph != nullptr ? selected_of(state, state->graph->nodes) : std::vector<graph::Node*>{};
}
std::vector<graph::Group*> get_selected_groups(const Graph_Editor_State* state) {
    return state->graph != nullptr ? selected_of(state, state->graph->groups) : std::vector<graph::Group*>{};
}
std::vector<graph::Note*> get_selected_notes(const Graph_Editor_State* state) {
    return state->graph != nullptr ? selected_of(state, state->graph->notes) : std::vector<graph::Note*>{};
}

void delete_selected(Graph_Editor_State* state) {
    graph::Context* g = state->graph;
    // A copy of the selection's keys, taken before anything is deleted, is what the loop walks;
    // the selection itself is cleared at the end.
    const std::vector<graph::Entity_Ptr> entities = [&] {
        std::vector<graph::Entity_Ptr> out;
        for (const auto& [entity, on] : state->selection.selected) out.push_back(entity);
        return out;
    }();
    for (const graph::Entity_Ptr& entity : entities) {
        if (graph::Note* const* note = std::get_if<graph::Note*>(&entity)) {
            // Notes and groups are deleted only if they are still in the graph, so a stale key
            // does nothing; nodes get the same check inside remove_node.
            if (std::find(g->notes.begin(), g->notes.end(), *note) != g->notes.end()) graph::delete_note(g, *note);
        } else if (graph::Group* const* group = std::get_if<graph::Group*>(&entity)) {
            if (std::find(g->groups.begin(), g->groups.end(), *group) != g->groups.end())
                graph::delete_group(g, *group);
        } else {
            remove_node(g, std::get<graph::Node*>(entity));
        }
    }
    // menu_group is dropped because it may name a group that was just deleted.
    state->menu_group = nullptr;
    state->selection.selected.clear();
}

void remove_node(graph::Context* graph, graph::Node* node) {
    const auto it = std::find(graph->nodes.begin(), graph->nodes.end(), node);
    if (it == graph->nodes.end()) return;
    // The signal goes out while the node is still in the graph's list and still alive.
    graph_signal::emit(graph->signal_ctx, graph::event_node_removing, node);
    graph->nodes.erase(std::find(graph->nodes.begin(), graph->nodes.end(), node));
    graph::delete_node(node);
}

void select_connected(Graph_Editor_State* state, graph::Search_Direction direction, graph::Node* node) {
    // Reached nodes are only added; the starting selection stays.
    const std::vector<graph::Node*> starts =
        node != nullptr ? std::vector<graph::Node*>{node} : get_selected_nodes(state);
    for (graph::Node* start : starts) {
        std::vector<graph::Node*> reached;
        graph::get_all_connected_graph_nodes_no_duplicate(start, direction, &reached, true);
        for (graph::Node* n : reached) selection::select(&state->selection, graph::Entity_Ptr(n));
    }
}

void align_nodes(const Graph_Editor_State* state, std::span<graph::Node* const> nodes, Align_Mode mode) {
    if (nodes.empty()) return;
    constexpr double BOUND = 1'000'000;
    const bool smallest = mode == Align_Mode::Top || mode == Align_Mode::Left;
    const int axis = mode == Align_Mode::Top || mode == Align_Mode::Bottom ? 1 : 0;
    const bool far_edge = mode == Align_Mode::Right || mode == Align_Mode::Bottom;
    // Only the far sides add the node's size. For Right, edges at x 0 width 100 and x 50 width 30
    // are 100 and 80, so the target is 100 and the second node moves to x 70.
    const auto extent = [&](const graph::Node* n) { return far_edge ? item_size_in_graph_units(state, n)[axis] : 0.0; };
    // Because the target starts at the bound, an edge beyond it never becomes the target.
    double target = smallest ? BOUND : -BOUND;
    for (const graph::Node* n : nodes) {
        const double edge = n->pos[axis] + extent(n);
        // A NaN edge compares false both ways and never wins.
        if (smallest ? edge < target : edge > target) target = edge;
    }
    for (graph::Node* n : nodes) n->pos[axis] = target - extent(n);
}

void set_depth(const std::unordered_set<graph::Node*>& set, std::unordered_map<graph::Node*, int64_t>* depths,
               graph::Node* node, int64_t depth) {
    std::unordered_set<graph::Node*> seen;
    std::vector<graph::Node*> order;
    upstream_post_order(set, node, &seen, &order);
    // Reversed post-order puts `node` first and, when there is no cycle, every node before the
    // ones feeding it.
    std::reverse(order.begin(), order.end());
    // Longest distances from `node`, relaxed in that order: each link is looked at once.
    // A link that closes a cycle only raises a node already passed, so depths stay below
    // the count of nodes walked.
    const int64_t cap = depth + int64_t(order.size()) - 1;
    // With depth 0, A fed by B and C, both of them fed by D, gives B 1, C 1 and D 2.
    std::unordered_map<graph::Node*, int64_t> distance{{node, depth}};
    for (graph::Node* n : order) {
        const int64_t d = distance[n];
        for (const graph::Input_Pin* input : n->inputs)
            for (graph::Pin* link : input->raw_links)
                if (graph::Node* up = link->parent; up != nullptr && set.contains(up)) {
                    int64_t& du = distance[up];
                    du = std::min(cap, std::max(du, d + 1));
                }
    }
    // Merged with max, so after the walks from several roots each node keeps its deepest value.
    for (const auto& [n, d] : distance) {
        int64_t& stored = (*depths)[n];
        stored = std::max(stored, d);
    }
}

bool are_any_nodes_directly_linked(std::span<graph::Node* const> nodes) {
    const std::unordered_set<const graph::Node*> set(nodes.begin(), nodes.end());
    for (const graph::Node* node : nodes)
        for (const graph::Output_Pin* output : node->outputs)
            for (const graph::Pin* linked : output->raw_links)
                if (set.contains(linked->parent)) return true;
    return false;
}

}  // namespace tessel_graph_graph
