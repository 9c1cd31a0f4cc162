/*
 * Creates and frees pins, keeps the two-sided link lists in step, and looks through relay pins to
 * the real pins behind them. A link is an entry in both pins' raw_links, so every removal edits
 * both sides, and delete_pin unlinks before freeing. Relay walks follow a pin's passthrough into
 * that pin's links, depth first, carrying the current path so a looping chain stops. link_pin
 * builds on the walks: it clears singleton ends, finds the real ends, drops an existing link
 * between them, then links the pins it was given.
 */
#include "graph/pin.h"

#include <algorithm>

#include "graph/node.h"

namespace graph {

template <typename P>
static P* append_pin(Node* node, const Pin_Info_Base* info, std::vector<P*>& pins) {
    // The node owns the pin only through the raw pointer in its vector; delete_pin or remove_pin
    // frees it.
    auto* pin = new P;
    pin->parent = node;
    pin->info = info;
    pins.push_back(pin);
    return pin;
}

Input_Pin* add_input_pin(Node* node, const Pin_Info_Base* info) { return append_pin(node, info, node->inputs); }
Output_Pin* add_output_pin(Node* node, const Pin_Info_Base* info) { return append_pin(node, info, node->outputs); }

Owned_Pin_Info* new_pin_info(std::string_view label, std::string_view description,
                             std::span<const Type_Id> compatible_types, bool singleton) {
    auto* info = new Owned_Pin_Info;
    info->label_text = label;
    info->description_text = description;
    // The views are set after the owned texts and list are filled, and they point into this
    // object. Copying is deleted so a copy cannot keep views into another object's storage.
    info->label = info->label_text;
    info->description = info->description_text;
    info->compatible_types_list.assign(compatible_types.begin(), compatible_types.end());
    info->compatible_types = info->compatible_types_list;
    info->singleton = singleton;
    // delete_pin frees any info with unique set by casting it to Owned_Pin_Info, so this flag must
    // mark only objects made here.
    info->unique = true;
    return info;
}

// The last link takes the removed one's slot: link order is not kept.
static void remove_link_from(Pin* pin, Pin* other) {
    // Only the first matching entry goes; links [A, B, C] without A become [C, B].
    auto it = std::find(pin->raw_links.begin(), pin->raw_links.end(), other);
    if (it == pin->raw_links.end()) return;
    *it = pin->raw_links.back();
    pin->raw_links.pop_back();
}

void unlink_pins(Pin* a, Pin* b) {
    remove_link_from(a, b);
    remove_link_from(b, a);
}

void unlink_all(Pin* pin) {
    while (!pin->raw_links.empty()) unlink_pins(pin, pin->raw_links.back());
}

void delete_pin(Pin* pin) {
    // Unlinking first takes this pin out of every partner's list before its memory is freed.
    unlink_all(pin);
    if (pin->info != nullptr && pin->info->unique) delete static_cast<const Owned_Pin_Info*>(pin->info);
    delete pin;
}

template <typename P>
static bool erase_pin(std::vector<P*>& pins, Pin* pin) {
    auto it = std::find(pins.begin(), pins.end(), pin);
    if (it == pins.end()) return false;
    pins.erase(it);
    return true;
}

void remove_pin(Node* node, Pin* pin) {
    // Inputs are searched before outputs, and a pin in neither is not deleted. Erasing rather than
    // swapping keeps the other pins in order.
    if (!erase_pin(node->inputs, pin) && !erase_pin(node->outputs, pin)) return;
    delete_pin(pin);
}

// ----------------------------------------------------------------------------
// Relays. Each walk keeps the relays on its current path: a relay met again leads
// nowhere, so a looping chain ends. Relays are rare and short; a vector serves as the set.

using Relay_Path = std::vector<const Pin*>;

static bool on_path(const Relay_Path& path, const Pin* pin) {
    return std::find(path.begin(), path.end(), pin) != path.end();
}

static Pin* resolve_relay(Pin* pin, Relay_Path& path) {
    if (pin->passthrough == nullptr) return pin;
    // The path is popped on the way back, so it is a stack, not a visited set. A relay reached by
    // two separate branches is walked each time, and only a relay met again on its own path stops.
    // A relay whose passthrough links back to itself resolves to nullptr.
    if (on_path(path, pin)) return nullptr;
    path.push_back(pin);
    Pin* found = nullptr;
    for (Pin* link : pin->passthrough->raw_links)
        if ((found = resolve_relay(link, path)) != nullptr) break;
    path.pop_back();
    return found;
}

Pin* resolve_passthrough_pin(Pin* pin, bool keep_self) {
    if (pin == nullptr) return nullptr;
    Relay_Path path;
    Pin* found = resolve_relay(pin, path);
    return found == nullptr && keep_self ? pin : found;
}

static void collect_relay(std::vector<Pin*>& list, Pin* pin, Relay_Path& path) {
    if (pin->passthrough == nullptr) {
        // Every real pin reached is appended, so a real pin reached through two branches appears
        // twice.
        list.push_back(pin);
        return;
    }
    if (on_path(path, pin)) return;
    path.push_back(pin);
    for (Pin* link : pin->passthrough->raw_links) collect_relay(list, link, path);
    path.pop_back();
}

void collect_passthrough_pins(std::vector<Pin*>& list, Pin* pin) {
    Relay_Path path;
    collect_relay(list, pin, path);
}

std::vector<Pin*> linked_real_pins(const Pin* pin) {
    std::vector<Pin*> list;
    for (Pin* link : pin->raw_links) collect_passthrough_pins(list, link);
    return list;
}

std::vector<Pin*> flatten_passthrough_pins(std::span<Pin* const> pins) {
    std::vector<Pin*> list;
    for (Pin* pin : pins) collect_passthrough_pins(list, pin);
    return list;
}

static bool singleton_relay(const Pin* pin, Relay_Path& path) {
    if (pin->passthrough == nullptr) return pin->info != nullptr && pin->info->singleton;
    if (on_path(path, pin)) return false;
    path.push_back(pin);
    bool any = false;
    for (const Pin* link : pin->passthrough->raw_links)
        if ((any = singleton_relay(link, path))) break;
    path.pop_back();
    return any;
}

bool pin_is_singleton(const Pin* pin) {
    Relay_Path path;
    return singleton_relay(pin, path);
}

// ----------------------------------------------------------------------------

void link_pin(Output_Pin* output, Input_Pin* input) {
    if (output == nullptr || input == nullptr) return;
    // Singleton ends are cleared first, so the search for an existing link below sees only what is
    // left.
    if (pin_is_singleton(output)) unlink_all(output);
    if (pin_is_singleton(input)) unlink_all(input);
    Pin* real_output = resolve_passthrough_pin(output, true);
    Pin* real_input = resolve_passthrough_pin(input, true);
    // An existing link is matched by the real pin it leads to, so a link to the same output
    // through a relay is replaced as well. Only the first such link is dropped.
    for (Pin* link : real_input->raw_links) {
        if (resolve_passthrough_pin(link, true) == real_output) {
            unlink_pins(link, real_input);
            break;
        }
    }
    // The new link is recorded on the pins given, relays included, not on the real pins found
    // above.
    output->raw_links.push_back(input);
    input->raw_links.push_back(output);
}

bool pin_accepts_type(const Pin_Info_Base* info, Type_Id type) {
    // A missing info or an empty list accepts every node type.
    if (info == nullptr || info->compatible_types.empty()) return true;
    return std::find(info->compatible_types.begin(), info->compatible_types.end(), type) !=
           info->compatible_types.end();
}

Input_Pin* find_input_pin_by_label(const Node* node, std::string_view label) {
    for (Input_Pin* pin : node->inputs)
        if (pin->info != nullptr && pin->info->label == label) return pin;
    return nullptr;
}

bool is_control_pin_linked(const Node* node) {
    const Input_Pin* control = find_input_pin_by_label(node, "Control");
    if (control == nullptr) return false;
    for (Pin* link : control->raw_links)
        if (resolve_passthrough_pin(link, false) != nullptr) return true;
    return false;
}

}  // namespace graph
