#pragma once
// A graph node seen as its own type.

#include <type_traits>

#include "graph/node.h"

namespace fumorant2 {

template <typename... T>
bool is_one_of(graph::Type_Id type) {
    return ((type == graph::type_id_of<T>) || ...);
}

// The node as its type, keeping its constness; none for another type.
template <typename T, typename N>
auto* as(N* node) {
    using Typed = std::conditional_t<std::is_const_v<N>, const T, T>;
    return node->info->type == graph::type_id_of<T> ? static_cast<Typed*>(node) : nullptr;
}

}  // namespace fumorant2
