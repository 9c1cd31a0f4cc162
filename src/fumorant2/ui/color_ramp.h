#pragma once
// The preview of a colour ramp: from a start to an end colour, each of red, green and
// blue following its own power curve, drawn as a strip one row high over a checkerboard
// with a row of space below it. The strip is a 512 x 1 texture rebuilt on the CPU only
// when one of the nine inputs changes.

#include <array>
#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace fumorant2 {

inline constexpr int32_t COLOR_RAMP_TEXELS = 512;

using Rgb = std::array<double, 3>;

// The ramp's RGBA bytes: texel i at t = i / 512, component k = f × end + (1 − f) × start
// with f = t^exponents[k] (0^0 is 1), alpha opaque. Values outside 0..1 are clamped, so
// that flame colours above 1 stay bright.
std::array<uint8_t, COLOR_RAMP_TEXELS * 4> init_color_ramp(const Rgb& start, const Rgb& end, const Rgb& exponents);

void color_ramp_widget(tessel::Context* ctx, std::string_view label, const Rgb& start, const Rgb& end,
                       const Rgb& exponents);

}  // namespace fumorant2
