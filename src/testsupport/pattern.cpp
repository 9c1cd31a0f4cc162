#include "testsupport/pattern.h"

namespace testsupport {

// Each byte is the top eight bits of a 32-bit linear congruential step that starts from the seed
// and wraps modulo 2^32.
std::vector<uint8_t> pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return v;
}

}  // namespace testsupport
