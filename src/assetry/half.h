#pragma once
// IEEE 754 half precision, converted exactly (widening) or with round-to-nearest-even
// (narrowing), infinities and NaN kept.

#include <bit>
#include <cstdint>

namespace assetry {

inline float half_to_float(uint16_t h) {
    uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal: shift the mantissa up until its leading one is the implicit bit.
        int e = 113;
        while ((mantissa & 0x400) == 0) {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (uint32_t(e) << 23) | ((mantissa & 0x3FF) << 13);
    }
    return std::bit_cast<float>(bits);
}

inline uint16_t float_to_half(float f) {
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude >= 0x7F800000u) {  // infinity or NaN (NaN stays quiet)
        return uint16_t(sign | 0x7C00 | (magnitude > 0x7F800000u ? 0x200 | ((magnitude >> 13) & 0x3FF) : 0));
    }
    if (magnitude >= 0x477FF000u) return uint16_t(sign | 0x7C00);  // rounds past 65504
    if (magnitude < 0x38800000u) {
        // Subnormal or zero in half: scale so that the integer part is the mantissa.
        if (magnitude < 0x33000000u) return sign;  // below half of the smallest subnormal
        uint32_t e = magnitude >> 23;
        uint32_t m = (magnitude & 0x7FFFFF) | 0x800000;
        uint32_t shift = 126 - e;  // 14 + (127 - 1 - e) - 1 + ... as bits to drop
        uint32_t result = m >> shift;
        uint32_t rest = m & ((1u << shift) - 1);
        uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (result & 1))) ++result;
        return uint16_t(sign | result);
    }
    uint32_t result = ((magnitude >> 13) - (112u << 10));
    uint32_t rest = magnitude & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (result & 1))) ++result;
    return uint16_t(sign | result);
}

// The float nearest to f that half precision can hold.
inline float round_to_half(float f) { return half_to_float(float_to_half(f)); }

}  // namespace assetry
