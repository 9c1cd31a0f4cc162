/*
 * Decides whether an output pin may be linked to an input pin and applies links in bulk.
 * validate_link resolves both ends through passthrough pins and refuses duplicates, same-node
 * links, occupied singletons, incompatible types and cycles. It then defers to the registry's
 * optional compatibility check, and recurses into the real pins behind a passthrough input.
 * Reachability walks follow raw_links with a visited set, so loops in the graph cannot recurse
 * forever. pin_rejects_drag, link_selected and traverse validate each candidate before calling
 * graph::link_pin.
 */
#include "tessel/graph/graph/link_rules.h"

#include <algorithm>
#include <cmath>

#include "graph/walks.h"
#include "tessel/graph/graph/item_rects.h"

namespace tessel_graph_graph {

namespace {

using Visited = std::unordered_set<const graph::Node*>;

bool contains(const std::vector<graph::Pin*>& pins, const graph::Pin* pin) {
    return std::find(pins.begin(), pins.end(), pin) != pins.end();
}

graph::Link_Check refuse(std::string_view message) { return {false, std::string(message)}; }

// First checks for a direct link to `target`, then searches the outputs of each linked node not
// yet visited.
bool pin_reaches(const graph::Pin* pin, const graph::Pin* target, Visited& visited) {
    if (contains(pin->raw_links, target)) return true;
    for (const graph::Pin* link : pin->raw_links) {
        const graph::Node* next = link->parent;
        if (next == nullptr || !visited.insert(next).second) continue;
        for (const graph::Output_Pin* output : next->outputs)
            if (pin_reaches(output, target, visited)) return true;
    }
    return false;
}

bool node_reaches(const graph::Node* from, const graph::Node* to, Visited& visited) {
    // This check comes before the visited insert so that reaching the start node itself still
    // counts.
    if (from == to) return true;
    if (!visited.insert(from).second) return false;
    for (const graph::Output_Pin* output : from->outputs)
        for (const graph::Pin* link : output->raw_links)
            if (link->parent != nullptr && node_reaches(link->parent, to, visited)) return true;
    return false;
}

bool singleton_with_one_link(const graph::Pin* pin) {
    // A singleton with no link is still free; only one with exactly one link is counted as taken.
    return pin->info != nullptr && pin->info->singleton && pin->raw_links.size() == 1;
}

}  // namespace

bool pin_reaches_pin(const graph::Pin* pin, const graph::Pin* target) {
    Visited visited;
    // A null pin, such as a passthrough that resolves nowhere, reaches nothing.
    return pin != nullptr && pin_reaches(pin, target, visited);
}

bool node_reaches_node(const graph::Node* from, const graph::Node* to) {
    Visited visited;
    return node_reaches(from, to, visited);
}

bool pin_has_resolved_link(const graph::Pin* pin) {
    // A link counts only if it resolves to a real pin.
    return std::any_of(pin->raw_links.begin(), pin->raw_links.end(),
                       [](graph::Pin* link) { return graph::resolve_passthrough_pin(link, false) != nullptr; });
}

graph::Link_Check validate_link(const graph::Registry* registry, graph::Output_Pin* from, graph::Input_Pin* to,
                                bool allow_replace) {
    namespace message = graph::link_message;
    // An identical link is refused even when replacing is allowed.
    if (contains(from->raw_links, to)) return refuse(message::exists);
    // allow_replace skips the singleton and effective-duplicate checks, since an existing link may
    // be replaced.
    const bool strict = !allow_replace;
    // In strict mode, refuses when the pin `from` resolves to already reaches `to` through its
    // links.
    if (strict && pin_reaches_pin(graph::resolve_passthrough_pin(from, true), to))
        return refuse(message::effective_exists);
    graph::Pin* r = graph::resolve_passthrough_pin(from, false);
    graph::Pin* s = graph::resolve_passthrough_pin(to, false);
    // A relay that leads nowhere yet takes any link.
    if (r == nullptr || s == nullptr) return {};
    if (r->parent == s->parent) return refuse(message::same_parent);
    if (strict && singleton_with_one_link(s)) return refuse(message::input_singleton);
    if (strict && singleton_with_one_link(r)) return refuse(message::output_singleton);
    // Each side's pin must accept the other side's node type.
    if (!graph::pin_accepts_type(s->info, r->parent->info->type)) return refuse(message::node_incompatible);
    if (!graph::pin_accepts_type(r->info, s->parent->info->type)) return refuse(message::output_incompatible);
    if (graph::pin_is_singleton(to)) {
        // In replace mode an occupied singleton is still accepted when `to` itself holds a
        // resolved link to replace.
        if (!graph::linked_real_pins(s).empty() && (strict || !pin_has_resolved_link(to)))
            return refuse(message::destination_singleton);
        // A passthrough output already feeding two or more real pins is refused for a singleton
        // destination.
        if (from->passthrough != nullptr && graph::linked_real_pins(from->passthrough).size() >= 2)
            return refuse(message::destination_effective);
    }
    if (to->passthrough != nullptr)
        for (graph::Pin* behind : graph::linked_real_pins(to->passthrough)) {
            // Every real pin behind a passthrough input must accept the link too; the first
            // refusal is returned.
            graph::Link_Check c = validate_link(registry, from, static_cast<graph::Input_Pin*>(behind), allow_replace);
            if (!c.ok) return c;
        }
    // Refused if `s`'s node already reaches `r`'s node, because the new link would close a loop.
    if (node_reaches_node(s->parent, r->parent)) return refuse(message::cycle);
    if (registry != nullptr && registry->check_pin_compatibility != nullptr) {
        graph::Pin_Compatibility c = registry->check_pin_compatibility(static_cast<graph::Output_Pin*>(r),
                                                                       static_cast<graph::Input_Pin*>(s));
        if (!c.can_link) return {false, std::move(c.reason)};
    }
    return {};
}

// While dragging from an output, every output is rejected, and likewise for inputs; with no drag
// nothing is rejected; otherwise the pair is validated in replace mode.
bool pin_rejects_drag(const Graph_Editor_State* state, graph::Any_Pin_Ptr pin) {
    const graph::Registry* registry = state->graph != nullptr ? state->graph->registry : nullptr;
    if (auto* output = std::get_if<graph::Output_Pin*>(&pin)) {
        if (state->drag_from_output != nullptr) return true;
        if (state->drag_from_input == nullptr) return false;
        return !validate_link(registry, *output, state->drag_from_input, true).ok;
    }
    graph::Input_Pin* input = std::get<graph::Input_Pin*>(pin);
    if (state->drag_from_input != nullptr) return true;
    if (state->drag_from_output == nullptr) return false;
    return !validate_link(registry, state->drag_from_output, input, true).ok;
}

// Validation runs before each link, so later candidates see earlier links, and a singleton filled
// by one node refuses the next.
void link_selected(const graph::Registry* registry, graph::Any_Pin_Ptr pin, std::span<graph::Node* const> nodes) {
    for (graph::Node* node : nodes) {
        if (auto* input = std::get_if<graph::Input_Pin*>(&pin)) {
            for (graph::Output_Pin* r : node->outputs)
                if (validate_link(registry, r, *input, false).ok) graph::link_pin(r, *input);
        } else {
            graph::Output_Pin* output = std::get<graph::Output_Pin*>(pin);
            for (graph::Input_Pin* r : node->inputs)
                if (validate_link(registry, output, r, false).ok) graph::link_pin(output, r);
        }
    }
}

bool node_position_less(const graph::Node* a, const graph::Node* b) {
    // x dominates and y only breaks near-ties: x 10 with y 500 gives 10.000000005.
    const auto key = [](const graph::Node* n) { return n->pos[0] + n->pos[1] / 1e11; };
    return key(a) < key(b);
}

// Depth-first: each node in `list` whose left edge lies past 70% of a's width gets a's outputs
// linked to its inputs, then is visited itself. For box.x 100 and w 150 the threshold is 205, so x
// 205 is skipped and x 206 is taken.
void traverse(Graph_Editor_State* state, graph::Node* a, std::span<graph::Node* const> list,
              std::unordered_set<graph::Node*>* visited) {
    if (!visited->insert(a).second) return;
    const graph::Registry* registry = state->graph != nullptr ? state->graph->registry : nullptr;
    const tessel::Rect box = cached_rect(state, a);
    const double threshold = std::trunc(double(box.x) + std::trunc(double(box.w) * 0.7));
    for (graph::Node* u : list) {
        if (double(cached_rect(state, u).x) <= threshold) continue;
        for (graph::Output_Pin* output : a->outputs)
            for (graph::Input_Pin* input : u->inputs)
                if (!graph::pin_feeds_node(output, u) && validate_link(registry, output, input, false).ok)
                    graph::link_pin(output, input);
        traverse(state, u, list, visited);
    }
}

void align_node_to_pin(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, graph::Node* node,
                       const graph::Pin* pin) {
    // The cache is rebuilt first so the rectangles read below match the current positions.
    update_rects_cache(ctx, state, graph);
    const tessel::Rect n = cached_rect(state, node);
    const tessel::Rect a = cached_rect(state, pin);
    const double scale = ctx->style.scale;
    if (n.x < a.x) node->pos[0] -= double(a.x + a.w - n.x) / scale;
    node->pos[1] -= double(a.y + a.h / 2 - n.y) / scale;
}

}  // namespace tessel_graph_graph
