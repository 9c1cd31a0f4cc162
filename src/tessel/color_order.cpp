/*
 * Derives luminance, HSV hue and HSV saturation from the first three doubles of an RGB triple, for
 * ordering colours.
 */
#include "tessel/color_order.h"

#include <algorithm>
#include <cmath>

namespace tessel {

double color_luminance(const double* rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

double color_hue(const double* rgb) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    if (delta == 0) return 0;
    double h;
    if (r == mx)
        h = (g - b) / delta;
    else if (g == mx)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    h /= 6;
    // Wraps negative values into [0, 1): red 1 with blue 0.5 gives -0.5 / 6 = -0.083, then 0.917.
    return h - std::floor(h);
}

double color_saturation(const double* rgb) {
    const double mx = std::max({rgb[0], rgb[1], rgb[2]}), mn = std::min({rgb[0], rgb[1], rgb[2]});
    // Black returns 0 instead of dividing by zero.
    return mx == 0 ? 0 : (mx - mn) / mx;
}

}  // namespace tessel
