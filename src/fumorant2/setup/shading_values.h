#pragma once
// Conversions the shading and render records share: colours to linear light and a
// value range to the offset and scale that map it onto [0, 1].

#include <array>
#include <cstddef>

#include "graph/value_kind.h"

namespace fumorant2 {

// c^2.2 in single precision.
float linear_channel(double c);

// R, G and B linearised; a fourth (alpha) component is copied.
template <size_t N>
std::array<float, N> linearised(const std::array<double, N>& color) {
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = i < 3 ? linear_channel(color[i]) : float(color[i]);
    return out;
}

template <size_t N>
std::array<float, N> as_float(const std::array<double, N>& v) {
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = float(v[i]);
    return out;
}

// A percentage as a fraction, formed in double precision.
inline float percent(double x) { return float(x * 0.01); }

// Narrower ranges than this are widened to it, so an empty range gives large but finite
// values.
inline constexpr double min_range_width = 1e-6;

struct Remap {
    float offset = 0;  // -min / width
    float scale = 1;   // 1 / width
};
Remap remap_of(const graph::Min_Max_Float& range);

// 1 / x, with x held at least min_range_width away from 0.
float guarded_reciprocal(double x);

}  // namespace fumorant2
