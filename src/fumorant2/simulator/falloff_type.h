#pragma once
// How a force weakens with distance. The setup turns it into an exponent: 1 for None and
// Linear, 2 Quadratic, 3 Cubic, the node's own exponent for Custom.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

enum class Falloff_Type : uint8_t { None, Linear, Quadratic, Cubic, Custom };
FUMO_ENUM_NAMES(Falloff_Type, None, Linear, Quadratic, Cubic, Custom)

}  // namespace fumorant_simulator
