#include "fumorant2/serialize/checksum.h"

namespace serialize {

uint32_t fnv1a_32(std::span<const uint8_t> bytes) {
    uint32_t hash = fnv1a_32_seed;
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
    return hash;
}

}  // namespace serialize
