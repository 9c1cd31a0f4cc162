#include "graph/pin.h"

#include <algorithm>

#include "graph/node.h"

namespace graph {

template <typename P>
static P* append_pin(Node* node, const Pin_Info_Base* info, std::vector<P*>& pins) {
    auto* pin = new P;
    pin->parent = node;
    pin->info = info;
    pins.push_back(pin);
    return pin;
}

Input_Pin* add_input_pin(Node* node, const Pin_Info_Base* info) { return append_pin(node, info, node->inputs); }
Output_Pin* add_output_pin(Node* node, const Pin_Info_Base* info) { return append_pin(node, info, node->outputs); }

// The last link takes the removed one's slot: link order is not kept.
static void remove_link_from(Pin* pin, Pin* other) {
    auto it = std::find(pin->raw_links.begin(), pin->raw_links.end(), other);
    if (it == pin->raw_links.end()) return;
    *it = pin->raw_links.back();
    pin->raw_links.pop_back();
}

void unlink_all(Pin* pin) {
    while (!pin->raw_links.empty()) {
        Pin* other = pin->raw_links.back();
        remove_link_from(pin, other);
        remove_link_from(other, pin);
    }
}

void delete_pin(Pin* pin) {
    unlink_all(pin);
    if (pin->info != nullptr && pin->info->unique) delete pin->info;
    delete pin;
}

}  // namespace graph
