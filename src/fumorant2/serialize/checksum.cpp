/*
 * 32-bit FNV-1a hashing, and the head check of a 128-byte head.
 */
#include "fumorant2/serialize/checksum.h"

#include <array>

namespace serialize {

uint32_t fnv1a_32(std::span<const uint8_t> bytes, uint32_t hash) {
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
    return hash;
}

uint32_t head_check(std::span<const uint8_t, 128> head) {
    constexpr std::array<uint8_t, 4> own_word{};
    uint32_t hash = fnv1a_32(head.first(8));
    // Zeros replace bytes 8 to 11, so a head that already holds its check hashes the same.
    hash = fnv1a_32(own_word, hash);
    hash = fnv1a_32(head.subspan(12), hash);
    return hash != 0 ? hash : 1;
}

}  // namespace serialize
