#pragma once
// Conversions of node parameters (64-bit floats) to integers that are defined for every
// value: NaN gives 0, values out of range give the nearest end.

#include <cstdint>

namespace fumorant2 {

int64_t saturating_int64(double v);
uint32_t saturating_uint32(double v);

}  // namespace fumorant2
