#pragma once
// SpookyHash V2 (Bob Jenkins, 2012), the 128-bit hash behind Alembic sample keys.
// Only the one-shot form is needed: sample bytes are hashed whole.

#include <array>
#include <cstdint>
#include <span>

namespace alembic {

// The two 64-bit halves, in the order the algorithm returns them.
std::array<uint64_t, 2> spooky_hash128(std::span<const uint8_t> message, uint64_t seed1,
                                       uint64_t seed2);

}  // namespace alembic
