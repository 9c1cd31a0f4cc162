#pragma once
// The container's checksum: 32-bit FNV-1a.

#include <cstdint>
#include <span>

namespace serialize {

inline constexpr uint32_t fnv1a_32_seed = 0x811c9dc5u;

uint32_t fnv1a_32(std::span<const uint8_t> bytes);

}  // namespace serialize
