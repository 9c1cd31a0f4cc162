#pragma once
// Bytes that look random and are the same on every run, for test data in which a byte
// read from the wrong place shows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

std::vector<uint8_t> pattern(size_t n, uint32_t seed = 1);

}  // namespace testsupport
