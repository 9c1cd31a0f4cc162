// Per-node bounds overrides. Automation keys are stored as positions inside the bounds,
// so changing the bounds converts every key to its value and back: keys keep their values,
// and new bounds widen to take in any key outside them.

#include <algorithm>
#include <cmath>

#include "graph/parameter.h"
#include "runtime/log.h"

namespace graph {

// The override map is keyed by the resolved index on the resolved node, so an exposed id finds the
// bounds of the node that holds the value. An unresolvable id gives default-constructed bounds.
Min_Max_Float get_parameter_bounds(Node* node, int64_t id) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return {};
    auto it = ref->node->parameter_bounds_overrides.find(ref->index);
    return it != ref->node->parameter_bounds_overrides.end() ? it->second : ref->info->bounds;
}

// Keys are found by `id` on the node passed in, not on the resolved node. When the parameter has
// no automation, `visit` is never called.
template <typename Visit>
static void for_each_automation_key(Node* node, int64_t id, Visit&& visit) {
    auto it = node->parameter_automation.find(id);
    if (it == node->parameter_automation.end()) return;
    for (Lane& lane : it->second.lanes)
        for (auto& key : lane.keys) visit(*key);
}

void clamp_parameter_to_bounds(Node* node, int64_t id, Min_Max_Float bounds) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    if (is_numeric_kind(*ref->info->type)) {
        auto* components = static_cast<double*>(parameter_value(*ref));
        for (int64_t c = 0; c < parameter_component_count(*ref->info); ++c) {
            double& v = components[c];
            // Only numeric kinds are clamped. A NaN component becomes the minimum, and any other
            // value is pulled into [min, max].
            v = std::isnan(v) ? bounds.min : std::min(std::max(v, bounds.min), bounds.max);
        }
    }
    // Keys end just inside the range, so that they stay distinguishable from the ends.
    const Min_Max_Float old_bounds = get_parameter_bounds(node, id);
    const double e = ref->info->exponent;
    for_each_automation_key(node, id, [&](curve::Key& key) {
        double a = denormalize_value(old_bounds, e, key.value);
        a = std::min(std::max(a, bounds.min + 1e-7), bounds.max - 1e-7);
        key.value = normalize_value(old_bounds, e, a);
    });
}

Min_Max_Float set_parameter_bounds(Node* node, int64_t id, std::optional<Min_Max_Float> bounds, bool clamp) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return {};
    const Min_Max_Float old_bounds = get_parameter_bounds(node, id);
    if (bounds && !(std::isfinite(bounds->min) && std::isfinite(bounds->max))) {
        runtime::log_error("Refused bounds {{{}, {}}} for parameter \"{}\": both ends must be finite", bounds->min,
                           bounds->max, ref->info->name);
        return old_bounds;
    }
    // Without new bounds, the descriptor's own bounds are the target, which resets the override.
    Min_Max_Float b = bounds ? *bounds : ref->info->bounds;
    // Clamping comes first, so when `clamp` is set, no key lies outside `b` and the widening below
    // leaves `b` unchanged.
    if (clamp) clamp_parameter_to_bounds(node, id, b);

    const double e = ref->info->exponent;
    std::vector<double> key_values;
    for_each_automation_key(node, id, [&](curve::Key& key) {
        const double a = denormalize_value(old_bounds, e, key.value);
        key_values.push_back(a);
        // Each key's value widens `b`; a NaN end takes the first key's value. With b = {0, 1} and
        // a key worth 3, b becomes {0, 3}.
        b.min = std::isnan(b.min) ? a : std::min(b.min, a);
        b.max = std::isnan(b.max) ? a : std::max(b.max, a);
    });
    // Key values were already read against `old_bounds`, so writing the override now does not
    // change what they mean.
    ref->node->parameter_bounds_overrides[ref->index] = b;
    size_t k = 0;
    // This pass visits the keys in the same order as the collecting pass, so `k` pairs each key
    // with its own saved value.
    for_each_automation_key(node, id, [&](curve::Key& key) { key.value = normalize_value(b, e, key_values[k++]); });
    // A reset that no key had to widen drops the override so the descriptor's bounds apply again.
    // If keys widened it, the override stays.
    if (!bounds && b == ref->info->bounds) ref->node->parameter_bounds_overrides.erase(ref->index);
    return b;
}

// Visits only the type's own parameters (ids below `parameter_count`, never exposed ids) and only
// numeric ones. It widens each end just enough to take in the smallest and largest component, and
// never clamps.
void fit_parameter_bounds_to_values(Node* node) {
    for (int64_t i = 0; i < node->info->parameter_count; ++i) {
        auto ref = resolve_parameter(node, i);
        if (!ref || !is_numeric_kind(*ref->info->type)) continue;
        const auto* components = static_cast<const double*>(parameter_value(*ref));
        const int64_t count = parameter_component_count(*ref->info);
        const double vmin = *std::min_element(components, components + count);
        const double vmax = *std::max_element(components, components + count);
        Min_Max_Float bounds = get_parameter_bounds(node, i);
        if (vmin < bounds.min) set_parameter_bounds(node, i, Min_Max_Float{vmin, bounds.max}, false);
        // Bounds are read again after the min step, so the max step keeps the newly lowered
        // minimum.
        bounds = get_parameter_bounds(node, i);
        if (vmax > bounds.max) set_parameter_bounds(node, i, Min_Max_Float{bounds.min, vmax}, false);
    }
}

}  // namespace graph
