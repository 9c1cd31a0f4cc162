#pragma once
// The one value tag a parameter of each base kind is stored under: the writer picks it and
// the reader accepts nothing else.

#include "fumorant2/serialize/records.h"
#include "graph/value_kind.h"

namespace serialize {

// Strings and enumerations (stored by member name) take String; kinds that are not stored
// as a plain value give None.
Value_Tag parameter_value_tag(const graph::Value_Kind* base);

}  // namespace serialize
