// The per-step update of a graph and modulation through parameter pins.

#include "graph/update.h"

#include <algorithm>
#include <cmath>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/subgraph.h"

namespace graph {

Modulation_Cache init_node_modulation_cache() { return {}; }

// The caller's buffer is reused; keys are copied out before any parameter is driven.
static void apply_all_parameter_pin_modulations(Node* node, double t, Modulation_Cache* cache,
                                                std::vector<int64_t>& pinned) {
    pinned.clear();
    for (const auto& entry : node->parameter_pins) pinned.push_back(entry.first);
    for (int64_t id : pinned) apply_parameter_pin_modulation(node, id, t, cache);
}

void update_graph_at_time(Context* ctx, double t, bool recording) {
    // Outside recording every ignored flag is cleared, so hand-set values survive only while
    // recording.
    if (!recording)
        for (Node* node : ctx->nodes)
            for (auto& entry : node->parameter_automation) entry.second.ignored = false;

    // Automation runs before modulation, so a pin-driven component ends on the modulated value
    // whenever a modulator is active.
    for (Node* node : ctx->nodes)
        for (const auto& [id, automation] : node->parameter_automation)
            if (!automation.disabled && !automation.ignored) apply_parameter_automation(node, id, automation, t);

    // One cache for the whole pass, so a modulator feeding many parameters or nodes is evaluated
    // once.
    Modulation_Cache cache = init_node_modulation_cache();
    std::vector<int64_t> pinned;
    for (Node* node : ctx->nodes) apply_all_parameter_pin_modulations(node, t, &cache, pinned);

    // Node updates run only after every parameter has its value for t.
    for (Node* node : ctx->nodes) {
        node->vtable->update(node);
        node->vtable->update_from_time(node, t);
    }

    for (Node* node : ctx->nodes)
        if (!node->parameter_pins.empty()) remove_non_visible_parameter_pins(node);
}

std::optional<Modulator_Signal> get_modulator_output(Node* node, double t, Modulation_Cache& cache) {
    if (auto it = cache.outputs.find(node); it != cache.outputs.end()) return it->second;
    // A failed insert means the node is already being evaluated further up the stack: a cycle,
    // which yields nothing.
    if (!cache.on_path.insert(node).second) return std::nullopt;
    // A fresh buffer, since the caller's may still be iterated by an outer
    // apply_all_parameter_pin_modulations.
    std::vector<int64_t> pinned;
    apply_all_parameter_pin_modulations(node, t, &cache, pinned);
    const Modulator_Signal signal = node->vtable->modulator_output(node, t);
    cache.on_path.erase(node);
    cache.outputs.emplace(node, signal);
    return signal;
}

static bool is_active_modulator(const Node* node) {
    return node != nullptr && node->vtable->modulator_output != nullptr && node_enabled(*node);
}

void apply_parameter_pin_modulation(Node* node, int64_t id, double t, Modulation_Cache* cache) {
    Modulation_Cache own;
    if (cache == nullptr) cache = &own;
    auto pin = node->parameter_pins.find(id);
    if (pin == node->parameter_pins.end()) return;
    Modulator_Signal sum{};
    bool any = false;
    for (Pin* source : linked_real_pins(pin->second)) {
        Node* modulator = source->parent;
        // Disabled nodes, non-modulators and sources with no parent add nothing.
        if (!is_active_modulator(modulator)) continue;
        const auto signal = get_modulator_output(modulator, t, *cache);
        if (!signal) continue;
        // Signals add per component; two sources at 1 give 2.
        for (size_t k = 0; k < 3; ++k) sum[k] += (*signal)[k];
        any = true;
    }
    // With no usable signal the parameter keeps its value.
    if (!any) return;

    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    const int64_t n = parameter_component_count(*ref->info);
    // Only the first three components are driven, as a signal has three.
    for (int64_t k = 0; k < std::min<int64_t>(n, 3); ++k) {
        // Maps the summed signal onto the window: -1 gives 0, 0 gives 0.5, 1 gives 1, and a sum of
        // 2 gives 1.5, past the window; with window 0.2..0.6, 0 lands on 0.4 before
        // clamp_position.
        const double v = (sum[size_t(k)] + 1) * 0.5;
        const Min_Max_Float window = get_component_modulation_bounds(node, id, k);
        double value = window.min + (window.max - window.min) * v;
        value = clamp_position(value);
        set_component_from_normalized_f64(node, id, k, value);
    }
    // A fourth component is pinned: 1 for RGBA colours and gradients, 0 for any other
    // four-component kind.
    if (n == 4) {
        const Value_Kind* kind = ref->info->type;
        const bool opaque = kind == &kind_color_rgba || kind == &kind_color_rgba_gradient;
        set_component_from_normalized_f64(node, id, 3, opaque ? 1.0 : 0.0);
    }
}

void update_parameter_at_time(Node* node, int64_t id, double t) {
    if (auto it = node->parameter_automation.find(id); it != node->parameter_automation.end())
        apply_parameter_automation(node, id, it->second, t);
    if (node->parameter_pins.contains(id)) apply_parameter_pin_modulation(node, id, t, nullptr);
}

void remove_non_visible_parameter_pins(Node* node) {
    std::unordered_set<int64_t> visible;
    const auto& names = node->info->parameter_name_map;
    std::vector<std::string> entries;
    // Entries whose key is not in the node's name map add nothing.
    for (const std::string& tab : get_node_tabs(node, true)) {
        entries.clear();
        node->vtable->get_parameters(node, tab, &entries);
        for (const std::string& entry : entries)
            if (auto it = names.find(parameter_key_from_entry(entry)); it != names.end()) visible.insert(it->second);
    }
    // Exposed parameters of a subgraph count as visible, at their offset ids.
    if (Subgraph* subgraph = subgraph_of(node))
        for (const Exposed_Parameter& exposed : subgraph->exposed)
            visible.insert(first_exposed_parameter_id + exposed.id);

    // Collected first, so the pin map is not changed while it is being walked.
    std::vector<int64_t> hidden;
    for (const auto& entry : node->parameter_pins)
        if (!visible.contains(entry.first)) hidden.push_back(entry.first);
    for (int64_t id : hidden) remove_parameter_pin(node, id);
}

}  // namespace graph
