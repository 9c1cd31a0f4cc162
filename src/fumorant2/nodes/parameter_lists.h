#pragma once
// Small pieces that the node types' `get_parameters` procedures share when they build a
// tab's entries.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"

namespace nodes {

using Entries = std::vector<std::string>;

inline void append(Entries* res, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) res->emplace_back(key);
}

// The key itself with an empty warning, else "#attention <key> <warning>".
void append_with_optional_warning(Entries* res, std::string_view key, std::string_view warning);

// The node of the first real pin the input is linked to (relays seen through); nullptr
// for an absent or unlinked pin.
graph::Node* first_linked_node(graph::Input_Pin* pin);

// Whether the node is a Color: Gradient node, whose gradient a colour pin can take whole.
bool is_color_gradient_node(const graph::Node* node);

// The note on `adv_mode` while advanced editing is on: switching it off and on again
// overwrites the advanced values.
inline constexpr std::string_view advanced_mode_reset_note =
    "#attention adv_mode Unchecking \"Advanced parameters\" will reset your changes";

}  // namespace nodes
