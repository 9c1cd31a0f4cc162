// Which links may be made. The editor asks before it links two pins, and the project
// reader asks for every link a file holds: a file may be damaged or hostile, and a link
// that the editor would refuse (a cycle above all) must not reach the walks.

#include <algorithm>
#include <unordered_set>

#include "graph/node.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "runtime/log.h"

namespace graph {

static bool contains(const std::vector<Pin*>& pins, const Pin* pin) {
    return std::find(pins.begin(), pins.end(), pin) != pins.end();
}

// Whether `target` lies downstream of `start`, whatever the nodes' state.
static bool is_downstream(const Node* start, const Node* target) {
    std::unordered_set<const Node*> seen{start};
    std::vector<const Node*> pending{start};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        for (const Output_Pin* output : node->outputs) {
            for (Pin* pin : linked_real_pins(output)) {
                if (pin->parent == target) return true;
                if (seen.insert(pin->parent).second) pending.push_back(pin->parent);
            }
        }
    }
    return false;
}

// A relay input stands for the real inputs behind it. A singleton one among them takes
// no second source: none through the relay when the relay is linked already, and none
// at all while it holds its one link.
static std::string_view relay_refusal(Input_Pin* input) {
    if (input->passthrough == nullptr) return {};
    std::vector<Pin*> destinations;
    collect_passthrough_pins(destinations, input);
    const bool singleton_behind = std::any_of(destinations.begin(), destinations.end(), [](const Pin* destination) {
        return pin_is_singleton(destination) && !destination->raw_links.empty();
    });
    if (!singleton_behind) return {};
    if (!input->raw_links.empty()) return link_message::destination_singleton;
    return link_message::destination_effective;
}

Link_Check validate_link(Output_Pin* output, Input_Pin* input, bool replacing) {
    if (output == nullptr || input == nullptr || output->parent == nullptr || input->parent == nullptr)
        return {false, "Pin does not exist"};
    if (contains(output->raw_links, input)) return {false, std::string(link_message::exists)};
    Pin* real_output = resolve_passthrough_pin(output, true);
    Pin* real_input = resolve_passthrough_pin(input, true);
    if (!replacing && contains(linked_real_pins(real_output), real_input))
        return {false, std::string(link_message::effective_exists)};
    if (real_output->parent == real_input->parent) return {false, std::string(link_message::same_parent)};
    if (!replacing && pin_is_singleton(real_input) && !real_input->raw_links.empty())
        return {false, std::string(link_message::input_singleton)};
    if (!replacing && pin_is_singleton(real_output) && !real_output->raw_links.empty())
        return {false, std::string(link_message::output_singleton)};
    if (!pin_accepts_type(real_input->info, real_output->parent->info->type))
        return {false, std::string(link_message::node_incompatible)};
    if (!pin_accepts_type(real_output->info, real_input->parent->info->type))
        return {false, std::string(link_message::output_incompatible)};
    if (const std::string_view reason = relay_refusal(input); !reason.empty()) return {false, std::string(reason)};
    if (is_downstream(real_input->parent, real_output->parent)) return {false, std::string(link_message::cycle)};
    const Registry* registry = real_input->parent->info->registry;
    if (registry != nullptr && registry->check_pin_compatibility != nullptr) {
        Pin_Compatibility c = registry->check_pin_compatibility(static_cast<Output_Pin*>(real_output),
                                                                static_cast<Input_Pin*>(real_input));
        if (!c.can_link) return {false, std::move(c.reason)};
    }
    return {};
}

bool link_pin_if_valid(Output_Pin* output, Input_Pin* input) {
    Link_Check check = validate_link(output, input, false);
    if (!check.ok) {
        runtime::log_warn("Link from a \"{}\" node to a \"{}\" node dropped: {}",
                          output != nullptr && output->parent != nullptr ? output->parent->info->label : "",
                          input != nullptr && input->parent != nullptr ? input->parent->info->label : "", check.reason);
        return false;
    }
    link_pin(output, input);
    return true;
}

}  // namespace graph
