/*
 * Converts colours between RGB and the HSV and OKLab spaces that the gradient sampler blends in.
 * HSV hue is kept as a fraction of a turn in [0, 1), so callers can add and wrap hues with plain
 * arithmetic. The OKLab pair works on linear RGB only; adding and removing the gamma encoding is
 * left to the caller.
 */
#include "color_gradient/color_spaces.h"

#include <algorithm>
#include <cmath>

namespace color_gradient {

namespace {

// Wraps into [0, 1), negatives included: fraction(-0.25) is 0.75.
double fraction(double x) { return x - std::floor(x); }

}  // namespace

HSV rgb_to_hsv(const RGBA& c) {
    const double r = c[0], g = c[1], b = c[2];
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    HSV hsv;
    hsv.value = max;
    // Greys, black included, skip this block and keep hue and saturation at 0, which also avoids
    // dividing by a zero max.
    if (max > min) {
        const double range = max - min;
        hsv.saturation = range / max;
        double h;
        if (r == max) {
            h = (g - b) / range;
        } else if (g == max) {
            h = (b - r) / range + 2;
        } else {
            h = (r - g) / range + 4;
        }
        // Example magenta (1, 0, 1): red is the max, h = (0 - 1) / 1 = -1, and fraction(-1/6)
        // gives hue 5/6.
        hsv.hue = fraction(h / 6);
    }
    return hsv;
}

std::array<double, 3> hsv_to_rgb(double hue, double saturation, double value) {
    constexpr double k[3] = {1, 2.0 / 3, 1.0 / 3};
    std::array<double, 3> rgb;
    for (int i = 0; i < 3; ++i) {
        // Each channel reads a triangle wave of the hue shifted by k[i]; for hue 0 the red term is
        // |0 - 3| - 1 = 2, clamped to 1, while green and blue get 0.
        const double p = std::clamp(std::fabs(fraction(hue + k[i]) * 6 - 3) - 1, 0.0, 1.0);
        // p = 1 gives the full value, and p = 0 gives value * (1 - saturation).
        rgb[size_t(i)] = value * (p * saturation + 1 - saturation);
    }
    return rgb;
}

// The published OKLab matrices.
Lab linear_rgb_to_oklab(double r, double g, double b) {
    // Cube roots of the three intermediate responses; oklab_to_linear_rgb cubes them back.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {
        0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s,
    };
}

std::array<double, 3> oklab_to_linear_rgb(const Lab& lab) {
    const double l_ = lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2];
    const double m_ = lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2];
    const double s_ = lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2];
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    return {
        +4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s,
    };
}

}  // namespace color_gradient
