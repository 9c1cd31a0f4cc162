#pragma once
// What every part of the graph package shares: type identities and random ids.

#include <cstdint>
#include <string_view>

#include "binser/names.h"
#include "runtime/fnv1a.h"

namespace graph {

// The identity of a node record type: 64 bits of FNV-1a over its persistent name (the
// record's name in its field table, "Node_Simulation"), so that type lists and files can
// name a type without its record being at hand. The registry refuses two names that meet.
using Type_Id = uint64_t;

constexpr Type_Id type_id_from_name(std::string_view name) { return runtime::fnv1a_64(name); }

template <binser::Named_Record R>
inline constexpr Type_Id type_id_of = type_id_from_name(binser::record_name<R>);

// A fresh identity for a node or a graph: 64 bits from the system's random source, or
// from this thread's generator when the system refuses. Never 0, which means "none".
uint64_t new_random_id();

}  // namespace graph
