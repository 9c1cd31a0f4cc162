#pragma once
// The simulator's textures: for every Texture_Name the chain length, internal format,
// filter, addressing and the size it is made with at start-up. Features that are off keep
// their textures at a placeholder size (8^3 for grids, 4 x 4 for images) so that every
// name stays bindable. The size rules that apply later are in texture_sizes.h.

#include <array>

#include "fumorant2/simulator/texture_chain.h"

namespace fumorant_simulator {

// Indexed by Texture_Name; the rows of Invalid and External are empty (never made).
extern const std::array<Chain_Spec, texture_name_count> texture_table;

}  // namespace fumorant_simulator
