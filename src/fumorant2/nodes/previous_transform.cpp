/*
 * Estimates the transform one simulation step before t by sampling the animated position and
 * rotation at t + dt and extrapolating backwards in a straight line. Sampling changes the node's
 * parameters, so each sampled one is set back to t and the node's update callback runs again. This
 * leaves the parameters and the transform as they were for t. Only animated channels are written;
 * a channel that is not animated keeps whatever `previous` already held.
 */
#include "fumorant2/nodes/previous_transform.h"

#include <cmath>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "graph/update.h"

namespace nodes {

namespace {

// A parameter counts as animated when it has an automation entry or a parameter pin, both keyed by
// parameter id.
bool is_animated(const graph::Node* node, int64_t id) {
    return node->parameter_automation.contains(id) || node->parameter_pins.contains(id);
}

}  // namespace

void update_previous_transform(graph::Node* node, double t, void (*update)(graph::Node*),
                               const Node_Transform* transform, Node_Transform* previous) {
    const auto* sim = find_connected_simulation_node(node, Search_Direction::Downstream);
    if (sim == nullptr) return;
    // Without a positive, finite step there is nothing to look ahead to.
    const double dt = 1.0 / sim->timestep;
    // dt is one over the timestep, so a timestep of 30 gives about 0.0333. A NaN timestep fails
    // the > 0 test, and a tiny positive one that makes dt infinite is caught by the last test.
    if (!(sim->timestep > 0) || !std::isfinite(sim->timestep) || !std::isfinite(dt)) return;

    const auto& names = node->info->parameter_name_map;
    const auto position_entry = names.find("position"), rotation_entry = names.find("rotation");
    // Node types that lack either parameter name are left alone.
    if (position_entry == names.end() || rotation_entry == names.end()) return;
    const int64_t position_id = position_entry->second, rotation_id = rotation_entry->second;
    const bool position_animated = is_animated(node, position_id);
    const bool rotation_animated = is_animated(node, rotation_id);
    if (!position_animated && !rotation_animated) return;

    // Copied first because `update` rewrites *transform in place when the parameters are sampled
    // ahead.
    const Node_Transform now = *transform;
    if (position_animated) graph::update_parameter_at_time(node, position_id, t + dt);
    if (rotation_animated) graph::update_parameter_at_time(node, rotation_id, t + dt);
    update(node);
    const Node_Transform ahead = *transform;
    // Every sampled parameter goes back to its value at t before anything else happens.
    if (position_animated) graph::update_parameter_at_time(node, position_id, t);
    if (rotation_animated) graph::update_parameter_at_time(node, rotation_id, t);
    update(node);

    for (size_t i = 0; i < 3; ++i) {
        // Mirrors the value ahead about the value now, one component at a time: now 2 and ahead 3
        // give previous 1.
        if (position_animated) previous->position[i] = now.position[i] - (ahead.position[i] - now.position[i]);
        if (rotation_animated) previous->rotation[i] = now.rotation[i] - (ahead.rotation[i] - now.rotation[i]);
    }
}

}  // namespace nodes
