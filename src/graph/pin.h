#pragma once
// Pins: the inputs and outputs of a node. A link between an output and an input exists
// when each holds the other in its links; there is no separate link record.
//
// A pin with a `passthrough` is a relay: it stands for the pins linked to its passthrough
// pin. Every walk that follows links sees through relays with `resolve_passthrough_pin`
// and `collect_passthrough_pins`; both end on a relay chain that loops.
//
//   graph::link_pin(source->outputs[0], target->inputs[0]);   // no checks: validate first
//   graph::Link_Check c = graph::validate_link(out, in, false);
//   if (!c.ok) show(c.reason);

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "graph/common.h"

namespace graph {

struct Node;
struct Registry;

struct Pin_Info_Base {
    std::string_view label{};  // as drawn; also how pins are found ("Control")
    std::string_view description{};
    bool singleton = false;  // keeps at most one link
    bool unique = false;     // belongs to one pin alone, made at run time by new_pin_info
    // Node types allowed at the other end; empty: any. A view: the pins of one kind share
    // the start-up list they were described with.
    std::span<const Type_Id> compatible_types{};
    int64_t param_idx = 0;  // parameter pins: the parameter id + 1
    bool mandatory = false;
    bool transient = false;  // added while a link is dragged
};

// A pin info made at run time: it owns what its views point at.
struct Owned_Pin_Info : Pin_Info_Base {
    std::string label_text;
    std::string description_text;
    std::vector<Type_Id> compatible_types_list;
    Owned_Pin_Info() = default;
    Owned_Pin_Info(const Owned_Pin_Info&) = delete;
    Owned_Pin_Info& operator=(const Owned_Pin_Info&) = delete;
};

struct Pin {
    std::vector<Pin*> raw_links{};  // the pins at the other ends, in the order linked
    Node* parent = nullptr;
    const Pin_Info_Base* info = nullptr;
    Pin* passthrough = nullptr;
};

struct Input_Pin : Pin {};
struct Output_Pin : Pin {};

// A pin that knows its side.
using Any_Pin_Ptr = std::variant<Input_Pin*, Output_Pin*>;

// A new pin appended to the node's inputs (outputs); the node owns it.
Input_Pin* add_input_pin(Node* node, const Pin_Info_Base* info);
Output_Pin* add_output_pin(Node* node, const Pin_Info_Base* info);

// A unique pin info with copies of the texts and the list; `delete_pin` frees it with its pin.
Owned_Pin_Info* new_pin_info(std::string_view label, std::string_view description,
                             std::span<const Type_Id> compatible_types, bool singleton);

// Removes every link of the pin, on both sides.
void unlink_all(Pin* pin);
// Removes the one link between two pins; the last link of each takes the freed slot.
void unlink_pins(Pin* a, Pin* b);

// Unlinks the pin from all partners and frees it, with its info when the info is `unique`.
void delete_pin(Pin* pin);
// Takes the pin out of the node's inputs or outputs, keeping the order of the rest, and
// deletes it. A pin of another node is left alone.
void remove_pin(Node* node, Pin* pin);

// Links without checking anything but nil pins. Singleton sides lose their links first,
// and an older link between the same real pins is dropped, so a link exists once.
void link_pin(Output_Pin* output, Input_Pin* input);

// Whether linking the pin must first clear its links; a relay is singleton when a pin it
// stands for is.
bool pin_is_singleton(const Pin* pin);

// The real pin a pin stands for: the pin itself, or the first link of its passthrough pin
// that resolves. A relay that leads nowhere gives itself with `keep_self`, else nullptr.
Pin* resolve_passthrough_pin(Pin* pin, bool keep_self);
// Appends the pin, or the real pins it relays to, in link order.
void collect_passthrough_pins(std::vector<Pin*>& list, Pin* pin);
// The real pins behind every link of the pin, in order.
std::vector<Pin*> linked_real_pins(const Pin* pin);
std::vector<Pin*> flatten_passthrough_pins(std::span<Pin* const> pins);

// Whether a pin so described may be linked to a node of the type.
bool pin_accepts_type(const Pin_Info_Base* info, Type_Id type);

Input_Pin* find_input_pin_by_label(const Node* node, std::string_view label);
// Whether the node's "Control" input has a link that leads to a real pin; false for a node
// without one.
bool is_control_pin_linked(const Node* node);

// Gives the parameter an input pin that modulator or colour nodes can drive, and moves the
// node's parameter pins behind its other inputs, in parameter id order. A parameter that
// has its pin already keeps it, and that pin is returned. nullptr for an id that names no
// parameter, or one that cannot be driven (`is_parameter_drivable`).
Input_Pin* add_parameter_pin(Node* node, int64_t id);

// The registered node types with a pin that could be linked to the pin, sorted by
// persistent name.
std::vector<Type_Id> get_pins_compatible_types(const Registry& registry, Any_Pin_Ptr pin);

// What a refused link is told with, the same in the editor and the project reader.
namespace link_message {
inline constexpr std::string_view exists = "Connection already exists";
inline constexpr std::string_view effective_exists = "Effective connection already exists";
inline constexpr std::string_view same_parent = "Pins share the same parent";
inline constexpr std::string_view input_singleton = "Input can only have one connection";
inline constexpr std::string_view output_singleton = "Output can only have one connection";
inline constexpr std::string_view node_incompatible = "Node is not compatible with input pin";
inline constexpr std::string_view output_incompatible = "Output pin is not compatible with node";
inline constexpr std::string_view destination_singleton = "Destination input can only have one connection";
inline constexpr std::string_view destination_effective = "Destination input can only have one effective connection";
inline constexpr std::string_view cycle = "Connection would result in a cycle";
}  // namespace link_message

struct Link_Check {
    bool ok = true;
    std::string reason;  // the first rule the link breaks
};
// Whether a new link from `output` to `input` may be made. `replacing` says the caller
// removes the link that would be in the way, and skips the checks that link would fail.
Link_Check validate_link(Output_Pin* output, Input_Pin* input, bool replacing);
// Links what `validate_link` allows and logs what it refuses. For links read from files.
bool link_pin_if_valid(Output_Pin* output, Input_Pin* input);

}  // namespace graph
