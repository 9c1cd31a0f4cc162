#pragma once
// Reading a little-endian value from a byte position that may be unaligned (the
// archive layout and the hash both use the machine's own little-endian order).

#include <cstdint>
#include <cstring>

namespace alembic {

template <typename T>
T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace alembic
