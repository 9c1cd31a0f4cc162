#include "fumorant2/setup/float_convert.h"

#include <cmath>
#include <limits>

namespace fumorant2 {

int64_t saturating_int64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or above it is out of range.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

uint32_t saturating_uint32(double v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

}  // namespace fumorant2
