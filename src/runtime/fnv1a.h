#pragma once
// 64-bit FNV-1a: a quick hash that is the same in every run and every build, for type
// identities, cache keys and change detection. Not for anything an attacker chooses.
//
//   uint64_t h = runtime::fnv1a_64("Node_Simulation");
//   h = runtime::fnv1a_64(std::as_bytes(std::span(values)), h);  // continues over more bytes

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace runtime {

inline constexpr uint64_t fnv1a_64_offset = 0xcbf29ce484222325ull;
inline constexpr uint64_t fnv1a_64_prime = 0x100000001b3ull;

constexpr uint64_t fnv1a_64(std::string_view bytes, uint64_t hash = fnv1a_64_offset) {
    for (char c : bytes) hash = (hash ^ uint8_t(c)) * fnv1a_64_prime;
    return hash;
}

inline uint64_t fnv1a_64(std::span<const std::byte> bytes, uint64_t hash = fnv1a_64_offset) {
    for (std::byte b : bytes) hash = (hash ^ uint8_t(b)) * fnv1a_64_prime;
    return hash;
}

}  // namespace runtime
