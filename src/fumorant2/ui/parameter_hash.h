#pragma once
// A fingerprint of some of a node's parameter values, for callers that act only when one
// of them changed.

#include <cstdint>
#include <span>
#include <string_view>

#include "graph/node.h"

namespace fumorant2 {

// 64-bit FNV-1 over the value bytes of the named parameters, in list order. A name the
// node type lacks adds nothing.
uint64_t hash_parameter_values(graph::Node* node, std::span<const std::string_view> names);

}  // namespace fumorant2
