#pragma once
// Pins: the inputs and outputs of a node. A link between an output and an input exists
// when each holds the other in its links.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graph/common.h"

namespace graph {

struct Node;

struct Pin_Info_Base {
    std::string_view label{};  // as drawn; also how pins are found ("Control")
    std::string_view description{};
    bool singleton = false;  // keeps at most one link
    bool unique = false;     // belongs to one pin alone, made at run time
    std::vector<Type_Id> compatible_types{};  // node types allowed at the other end; empty: any
    int64_t param_idx = 0;  // parameter pins: the parameter id + 1
    bool mandatory = false;
    bool transient = false;  // added while a link is dragged
};

struct Pin {
    std::vector<Pin*> raw_links{};  // the pins at the other ends
    Node* parent = nullptr;
    const Pin_Info_Base* info = nullptr;
    Pin* passthrough = nullptr;
};

struct Input_Pin : Pin {};
struct Output_Pin : Pin {};

// A new pin appended to the node's inputs (outputs); the node owns it.
Input_Pin* add_input_pin(Node* node, const Pin_Info_Base* info);
Output_Pin* add_output_pin(Node* node, const Pin_Info_Base* info);

// Removes every link of the pin, on both sides.
void unlink_all(Pin* pin);

// Unlinks the pin from all partners and frees it, with its info when the info is
// `unique` (run-time pin infos are allocated with new).
void delete_pin(Pin* pin);

}  // namespace graph
