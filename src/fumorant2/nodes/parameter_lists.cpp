/*
 * Helpers for building parameter-tab entries: a warning travels inside the entry string after an
 * "#attention " prefix, and the link and type checks answer nullptr or false when no node is
 * there.
 */
#include "fumorant2/nodes/parameter_lists.h"

#include "fumorant2/nodes/node_traversal.h"

namespace nodes {

void append_with_optional_warning(Entries* res, std::string_view key, std::string_view warning) {
    if (warning.empty()) {
        res->emplace_back(key);
        return;
    }
    std::string entry = "#attention ";
    entry.append(key).append(" ").append(warning);
    res->push_back(std::move(entry));
}

graph::Node* first_linked_node(graph::Input_Pin* pin) {
    graph::Pin* far = first_linked_pin(pin);
    // Gives the owning node of the far pin, or nullptr when first_linked_pin finds none.
    return far != nullptr ? far->parent : nullptr;
}

bool is_color_gradient_node(const graph::Node* node) {
    // The type is matched by comparing ids, with the id looked up from the registered name.
    return node != nullptr && node->info->type == graph::type_id_from_name("Node_Color_Gradient");
}

}  // namespace nodes
