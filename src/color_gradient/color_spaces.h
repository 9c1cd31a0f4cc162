#pragma once
// Conversions between the gradient's stored colours and the spaces it interpolates in.

#include <array>

#include "color_gradient/color_gradient.h"

namespace color_gradient {

struct HSV {
    double hue = 0;  // [0, 1)
    double saturation = 0;
    double value = 0;
};

HSV rgb_to_hsv(const RGBA& color);
// Hue may lie outside [0, 1): it wraps.
std::array<double, 3> hsv_to_rgb(double hue, double saturation, double value);

inline constexpr double gamma = 2.2;
inline constexpr double inverse_gamma = 0.45454545454545453;

using Lab = std::array<double, 3>;

// OKLab of a linear RGB colour and back.
Lab linear_rgb_to_oklab(double r, double g, double b);
std::array<double, 3> oklab_to_linear_rgb(const Lab& lab);

}  // namespace color_gradient
