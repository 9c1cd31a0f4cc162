#pragma once
// Setup data written into the simulator's chain textures. The setup hash covers the
// uploaded bytes, since it walks only the records.

#include <array>
#include <cstdint>
#include <span>

#include "fumorant2/simulator/context.h"

namespace fumorant2 {

// Whether the chain holds textures (the simulator's GPU resources exist).
bool chain_allocated(const fumorant_simulator::Context& sim, fumorant_simulator::Texture_Name name);

// Uploads w x h x d texels at `row` when the chain holds textures, and folds the bytes
// into hashes[0] with 64-bit FNV-1 in any case.
void upload_and_hash(fumorant_simulator::Context& sim, fumorant_simulator::Texture_Name name, uint32_t row,
                     std::array<uint32_t, 3> extent, std::span<const std::byte> bytes);

}  // namespace fumorant2
