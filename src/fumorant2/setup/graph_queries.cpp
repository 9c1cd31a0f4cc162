/*
 * Answers the setup's questions about the graph by following links through
 * graph::linked_real_pins. One function searches depth first and recursively for a Ground node,
 * one tests whether two nodes share a link, and one looks at what a node's Emitters input leads
 * to. Every type test compares the node's info type id with the id of the wanted type.
 */
#include "fumorant2/setup/graph_queries.h"

#include "fumorant2/nodes/node_emitter_particles.h"
#include "graph/pin.h"

namespace fumorant2 {

nodes::Node_Ground* find_upstream_ground_node(graph::Node* node) {
    // A disabled node ends this branch before its own type is checked, so it hides any Ground node
    // behind it.
    if (!node || !graph::node_enabled(*node)) return nullptr;
    if (auto* ground = typed_node<nodes::Node_Ground>(node)) return ground;
    // Returns from the first branch that yields a Ground node, so later inputs and links are not
    // searched.
    for (graph::Input_Pin* input : node->inputs)
        for (graph::Pin* pin : graph::linked_real_pins(input))
            if (auto* ground = find_upstream_ground_node(pin->parent)) return ground;
    return nullptr;
}

namespace {

template <typename Pins>
bool any_pin_leads_to(const Pins& pins, const graph::Node* b) {
    for (const graph::Pin* pin : pins)
        for (graph::Pin* other : graph::linked_real_pins(pin))
            if (other->parent == b) return true;
    return false;
}

}  // namespace

bool nodes_are_linked(const graph::Node* a, const graph::Node* b) {
    // Looks through both outputs and inputs of `a`, so the answer is the same whichever node holds
    // the output end of the link.
    return any_pin_leads_to(a->outputs, b) || any_pin_leads_to(a->inputs, b);
}

bool has_particle_emitter_input(const graph::Node* node) {
    const graph::Input_Pin* emitters = graph::find_input_pin_by_label(node, "Emitters");
    if (!emitters) return false;
    for (const graph::Pin* pin : graph::linked_real_pins(emitters))
        if (pin->parent->info->type == graph::type_id_of<nodes::Node_Particles_Emitter>) return true;
    return false;
}

}  // namespace fumorant2
