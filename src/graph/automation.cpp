// Automation, randomization and modulation windows of a node's parameters.

#include "graph/automation.h"

#include <algorithm>
#include <cmath>

#include "graph/node.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "runtime/context.h"
#include "runtime/log.h"

namespace graph {

// Returns false when the id resolves to no parameter or the parameter is fixed; otherwise only the
// kind decides.
bool is_parameter_drivable(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref || ref->info->fixed) return false;
    const Value_Kind& kind = *ref->info->type;
    return is_numeric_kind(kind) || is_bool_kind(kind) || is_enum_kind(kind);
}

// Makes one forward move of the switch. Automation becomes a pin, a pin or randomization becomes
// nothing, and nothing becomes automation.
static void cycle_step(Node* node, int64_t id) {
    switch (get_parameter_override(node, id)) {
        case Parameter_Override::None: add_parameter_automation(node, id); break;
        case Parameter_Override::Automation:
            remove_parameter_automation(node, id);
            add_parameter_pin(node, id);
            break;
        case Parameter_Override::Pin: remove_parameter_pin(node, id); break;
        case Parameter_Override::Randomization: remove_parameter_randomization(node, id); break;
    }
}

// In a three-state cycle, two forward moves equal one move back. A randomized parameter first
// becomes free, and the second move gives it an automation.
void cycle_parameter_override(Node* node, int64_t id, bool reverse) {
    cycle_step(node, id);
    if (reverse) cycle_step(node, id);
}

bool add_parameter_automation(Node* node, int64_t id) {
    if (!is_parameter_drivable(node, id)) return false;
    // Removing first frees the old lanes' keys before the new automation replaces them.
    remove_parameter_automation(node, id);
    node->parameter_automation.emplace(id, Automation{});
    return true;
}

bool remove_parameter_automation(Node* node, int64_t id) {
    auto it = node->parameter_automation.find(id);
    if (it == node->parameter_automation.end()) return false;
    // The keys are freed lane by lane before the map entry goes.
    for (Lane& lane : it->second.lanes) curve::delete_keys_array(lane.keys);
    node->parameter_automation.erase(it);
    return true;
}

void remove_all_automation(Node* node) {
    // The ids are copied first because removing erases from the map being iterated.
    std::vector<int64_t> ids;
    ids.reserve(node->parameter_automation.size());
    for (const auto& entry : node->parameter_automation) ids.push_back(entry.first);
    for (int64_t id : ids) remove_parameter_automation(node, id);
}

// Appends to the list without clearing it; an id with no automation adds nothing.
void get_all(Node* node, int64_t id, std::vector<curve::Key*>* list) {
    auto it = node->parameter_automation.find(id);
    if (it == node->parameter_automation.end()) return;
    for (Lane& lane : it->second.lanes)
        for (auto& key : lane.keys) list->push_back(key.get());
}

void apply_parameter_automation(Node* node, int64_t id, const Automation& automation, double t) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    // Only as many lanes as the parameter has components are read; the rest are ignored.
    const int64_t count = parameter_component_count(*ref->info);
    for (int64_t k = 0; k < count; ++k) {
        const Lane& lane = automation.lanes[size_t(k)];
        // An empty lane leaves its component at the current value.
        if (lane.keys.empty()) continue;
        const double v = curve::evaluate_keys(lane.keys, t, lane.loop_mode, 0);
        set_component_from_normalized_f64(node, id, k, clamp_position(v));
    }
}

bool add_parameter_randomization(Node* node, int64_t id) {
    if (!is_parameter_drivable(node, id)) return false;
    // Assigning through operator[] replaces any existing windows with the full range.
    node->parameter_randomization[id] = full_windows;
    return true;
}

bool remove_parameter_randomization(Node* node, int64_t id) {
    // erase returns how many entries it removed, so 0 means there was no range.
    if (node->parameter_randomization.erase(id) == 0) {
        runtime::log_error("Tried to remove randomization mapping that doesn't exist");
        return false;
    }
    return true;
}

// A position in [lo, hi): 53 random bits make a uniform number in [0, 1).
static double draw_position(Min_Max_Float range) {
    // Masking to the low 53 bits and scaling by 2^-53 gives r from 0 up to 1 - 2^-53, every step
    // equally likely.
    const double r = double(runtime::random_u64() & ((uint64_t(1) << 53) - 1)) * 0x1p-53;
    double x = range.min + (range.max - range.min) * r;
    // Rounding can make x reach max. It is then moved just below max, but never below min: with
    // min = max = 0.5, x stays 0.5.
    if (x >= range.max) x = std::max(range.max * (1 - 0x1p-52), range.min);
    return x;
}

bool randomize_parameter(Node* node, int64_t id, int64_t component) {
    auto it = node->parameter_randomization.find(id);
    auto ref = resolve_parameter(node, id);
    if (it == node->parameter_randomization.end() || !ref) return false;
    const int64_t count = parameter_component_count(*ref->info);
    // Any negative component means all components, from 0 to count-1.
    const int64_t first = component < 0 ? 0 : component;
    const int64_t last = component < 0 ? count - 1 : component;
    // The range is checked before any write, so an out-of-range component changes nothing.
    if (last >= count) return false;
    for (int64_t k = first; k <= last; ++k)
        set_component_from_normalized_f64(node, id, k, draw_position(it->second[size_t(k)]));
    return true;
}

void set_component_modulation_bounds(Node* node, int64_t id, int64_t component, Min_Max_Float window) {
    // Components outside 0 to 3 are ignored. try_emplace inserts the full windows only when the
    // parameter has none yet.
    if (component < 0 || component >= 4) return;
    auto [it, added] = node->parameter_modulation_bounds.try_emplace(id, full_windows);
    it->second[size_t(component)] = window;
}

Min_Max_Float get_component_modulation_bounds(Node* node, int64_t id, int64_t component) {
    auto it = node->parameter_modulation_bounds.find(id);
    // An unknown parameter and an out-of-range component both get the full window.
    if (it == node->parameter_modulation_bounds.end() || component < 0 || component >= 4) return {0, 1};
    return it->second[size_t(component)];
}

bool remove_parameter_pin(Node* node, int64_t id) {
    auto it = node->parameter_pins.find(id);
    if (it == node->parameter_pins.end()) return false;
    // The pin is taken before the map entry is erased, and it is unlinked only after the entry is
    // gone.
    Input_Pin* pin = it->second;
    node->parameter_pins.erase(it);
    remove_pin(node, pin);
    return true;
}

}  // namespace graph
