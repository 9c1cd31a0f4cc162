#pragma once
// The container's checksums, both 32-bit FNV-1a: `checksum` over the body, and the head
// check over the head.

#include <cstdint>
#include <span>

namespace serialize {

inline constexpr uint32_t fnv1a_32_seed = 0x811c9dc5u;

uint32_t fnv1a_32(std::span<const uint8_t> bytes, uint32_t hash = fnv1a_32_seed);

// The head check of a 128-byte head: FNV-1a-32 of the head with its own word (bytes 8 to
// 11) read as zero. Never 0, which marks a file without one.
uint32_t head_check(std::span<const uint8_t, 128> head);

}  // namespace serialize
