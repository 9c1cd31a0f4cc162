#pragma once
// Programs that evaluate shape lists come in four stack sizes (2, 4, 8 and 21 entries),
// one source compiled four times; the deepest list of a pass picks the smallest that fits.

#include <cstdint>
#include <optional>

#include "fumorant2/simulator/program_type.h"

namespace fumorant_simulator {

inline constexpr int64_t deepest_shape_stack = 21;

// The variant after `first` (the _2 program) for a list `depth` deep; nothing when no
// variant holds it.
inline std::optional<Program_Type> shape_stack_variant(Program_Type first, int64_t depth) {
    if (depth > deepest_shape_stack) return std::nullopt;
    const int step = depth < 3 ? 0 : depth < 5 ? 1 : depth < 9 ? 2 : 3;
    return Program_Type(int(first) + step);
}

}  // namespace fumorant_simulator
