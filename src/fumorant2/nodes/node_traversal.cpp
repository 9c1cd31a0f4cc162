/*
 * Implements the graph searches declared in the header: a depth-first walk over real links that
 * stops at disabled nodes, thin wrappers that fix the target type and direction, and two pin
 * helpers. Each public search builds a fresh visited set, so searches share no state and can run
 * in any order. Volume and Render targets are identified by a type id made from the type name, so
 * this file needs no record type for them.
 */
#include "fumorant2/nodes/node_traversal.h"

#include <unordered_set>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"

namespace nodes {

using Visited = std::unordered_set<const graph::Node*>;

// A node walked from once gave nothing then and gives nothing again; one on the current
// path closes a loop. Either way it is not walked again.
static graph::Node* find_connected(graph::Node* node, Search_Direction direction, graph::Type_Id target,
                                   Visited& visited) {
    // This check comes first, so a disabled node ends its branch even when it is of the target
    // type.
    if (node == nullptr || !graph::node_enabled(*node)) return nullptr;
    // The type test comes before the visited test, so a target reached by a second path is still
    // returned.
    if (node->info->type == target) return node;
    // `insert` reports false for a node already in the set. That node is either on the current
    // path (a loop) or already searched without success, so it is skipped.
    if (!visited.insert(node).second) return nullptr;
    auto search = [&](const auto& pins) -> graph::Node* {
        for (const graph::Pin* pin : pins)
            for (graph::Pin* far : graph::linked_real_pins(pin))
                if (graph::Node* found = find_connected(far->parent, direction, target, visited)) return found;
        return nullptr;
    };
    // Only one side's pins are followed. Pins and their links are tried in stored order, and the
    // first hit returns at once without searching further.
    return direction == Search_Direction::Upstream ? search(node->inputs) : search(node->outputs);
}

graph::Node* find_connected_node(graph::Node* node, Search_Direction direction, graph::Type_Id target) {
    Visited visited;
    return find_connected(node, direction, target, visited);
}

Node_Simulation* find_connected_simulation_node(graph::Node* node, Search_Direction direction) {
    return find_connected_node<Node_Simulation>(node, direction);
}

Node_Scene* find_connected_scene_node(graph::Node* node, Search_Direction direction) {
    return find_connected_node<Node_Scene>(node, direction);
}

graph::Node* find_connected_volume_node(graph::Node* node, Search_Direction direction) {
    // The Volume Processing type is identified by its name, so the caller gets the generic node.
    return find_connected_node(node, direction, graph::type_id_from_name("Node_Volume"));
}

Node_Camera* find_connected_camera_node(graph::Node* node) {
    return find_connected_node<Node_Camera>(node, Search_Direction::Upstream);
}

graph::Node* find_connected_render_node(graph::Node* node) {
    return find_connected_node(node, Search_Direction::Downstream, graph::type_id_from_name("Node_Render"));
}

Node_Skybox* find_connected_skybox_node(graph::Node* node) {
    return find_connected_node<Node_Skybox>(node, Search_Direction::Upstream);
}

graph::Pin* first_linked_pin(graph::Pin* pin) {
    if (pin == nullptr) return nullptr;
    // Links are tried in stored order. A link that does not resolve to a real pin is skipped, and
    // the next link is tried.
    for (graph::Pin* link : pin->raw_links)
        if (graph::Pin* real = graph::resolve_passthrough_pin(link, false)) return real;
    return nullptr;
}

bool is_pin_upstream_of_node(const graph::Pin* pin, const graph::Node* node) {
    return graph::pin_feeds_node(pin, node);
}

bool nodes_directly_linked(const graph::Node* a, const graph::Node* b) {
    if (a == nullptr || b == nullptr) return false;
    auto joins = [b](const auto& pins) {
        for (const graph::Pin* pin : pins)
            for (const graph::Pin* far : graph::linked_real_pins(pin))
                if (far->parent == b) return true;
        return false;
    };
    // Outputs are checked first, but a link found on either side counts.
    return joins(a->outputs) || joins(a->inputs);
}

}  // namespace nodes
